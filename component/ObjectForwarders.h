// The object chain of a process tie: one view that carries the type's interface and,
// beneath it, the interfaces every process object shares. The shared part forwards to the
// members of KAMObject and KAMDynamicObject, written here once for every type; each process
// class adds the layer of its own attribute table (ProcessForwarders.inc), stacked in the
// order of the class's bases, so that the view answers every interface of the chain.
#pragma once

#include <ZOR/KAM/IKAMDynamicObjectInterface.h>

#include "component/TieCore.h"
#include "core/KAMDynamicObject.h"

namespace ZOR::KAM {

// IKAMDependenciesInterface, IKAMObjectInterface and IKAMDynamicObjectInterface of the chain
// headed by Head.
template <class Tie, class Head>
class ObjectForwarders : public ForwardingView<Tie, Head> {
  public:
    // Claims the three interfaces that every process object shares. The type's own interface,
    // Head, is not among them: this layer knows Head only as the parameter of its base, so a query
    // for Head's UUID gets false here and is left to the layers stacked above. The function is
    // static and looks at nothing but the UUID, so it can be asked without an object. An unknown
    // UUID gets false, not an exception.
    static bool answers(const ZORUUID& iid) {
        // The UUIDs are compared whole and one match is enough. For the UUID of
        // IKAMObjectInterface the first comparison fails, the second succeeds and the third is not
        // evaluated. The list has to keep pace with the forwarders below: an interface whose
        // operations are forwarded but whose UUID is absent here would be denied by this function,
        // although the view carries it.
        return iid == InterfaceIdentity<IKAMDependenciesInterface>::uuid ||
               iid == InterfaceIdentity<IKAMObjectInterface>::uuid ||
               iid == InterfaceIdentity<IKAMDynamicObjectInterface>::uuid;
    }

    using Object = ZORSmartPointer<IKAMObjectInterface>;
    using Objects = ZORSequence<Object>;
    using Any = ZORAny_19_0;

    // IKAMDependenciesInterface
    QUORVEL_FORWARD(void, addDependency, (const Object& other), (other))
    QUORVEL_FORWARD(void, addDependencies, (const Objects& others), (others))
    QUORVEL_FORWARD(void, addDependencyByGUID, (const ZORUUID& guid), (guid))
    QUORVEL_FORWARD(void, addDependenciesByGUID, (const ZORSequence<ZORUUID>& guids), (guids))
    QUORVEL_FORWARD(void, removeDependency, (const Object& other), (other))
    QUORVEL_FORWARD(void, removeDependencies, (const Objects& others), (others))
    QUORVEL_FORWARD(void, removeDependencyByGUID, (const ZORUUID& guid), (guid))
    QUORVEL_FORWARD(void, removeDependenciesByGUID, (const ZORSequence<ZORUUID>& guids), (guids))
    QUORVEL_FORWARD(ZORSequence<ZORUUID>, getDependencies, (), ())
    QUORVEL_FORWARD(ZORSequence<ZORUUID>, getDependents, (), ())
    QUORVEL_FORWARD(ZORUInt32, getRevision, (), ())
    QUORVEL_FORWARD(void, setRevision, (ZORUInt64 revision), (revision))
    QUORVEL_FORWARD(ZORInt64, getCurrentChangeNumber, (), ())
    QUORVEL_FORWARD(ZORInt64, getDependencyManagerCounter, (), ())
    QUORVEL_FORWARD(void, setBrokenState, (), ())
    QUORVEL_FORWARD(void, setMarked, (), ())
    QUORVEL_FORWARD(void, clearMarked, (), ())
    QUORVEL_FORWARD(void, submitToDependencyManager, (), ())
    QUORVEL_FORWARD(void, submitToDependencyManagerWithOption, (bool option), (option))
    QUORVEL_FORWARD(void, submitDependentsToDependencyManager, (), ())
    QUORVEL_FORWARD(ZORUString, getDependencyManagerInfo, (), ())
    QUORVEL_FORWARD(bool, isMarked, (), ())
    QUORVEL_FORWARD(ZORInt32, getState, (), ())
    QUORVEL_FORWARD(ZORUString, getDependencyManagerInfoFor, (ZORInt64 argument), (argument))
    QUORVEL_FORWARD(void, internal_setState, (ZORInt32 state), (state))
    QUORVEL_FORWARD(void, setDependencyManagerOption, (bool value), (value))
    QUORVEL_FORWARD(bool, getDependencyManagerOption, (), ())
    QUORVEL_FORWARD(Any, queryDependencyManager,
                    (const Any& a1, const Any& a2, const Any& a3, const Any& a4, const Any& a5,
                     const Any& a6, const Any& a7),
                    (a1, a2, a3, a4, a5, a6, a7))
    QUORVEL_FORWARD(void, setDependencyManagerMode, (bool value), (value))
    QUORVEL_FORWARD(void, setStaleState, (), ())
    QUORVEL_FORWARD(void, notifyDependencyManager, (), ())

    // IKAMObjectInterface
    QUORVEL_FORWARD(ZORUString, getName, (), ())
    QUORVEL_FORWARD(ZORUString, getUniqueName, (), ())
    QUORVEL_FORWARD(void, setName, (const ZORUString& name), (name))
    QUORVEL_FORWARD(ZORUString, getTypeName, (), ())
    QUORVEL_FORWARD(ZORUUID, getGUID, (), ())
    QUORVEL_FORWARD(ZORUInt64, getOID, (), ())
    QUORVEL_FORWARD(bool, compare, (const Object& other), (other))
    QUORVEL_FORWARD(ZORInt32, compareGUIDs, (const ZORUUID& a, const ZORUUID& b), (a, b))
    QUORVEL_FORWARD(ZORUString, getDisplayName, (), ())
    QUORVEL_FORWARD(ZORUString, getDisplayNameRelativeTo,
                    (const ZORSmartPointer<IKAMInstanceInterface>& instance), (instance))
    QUORVEL_FORWARD(ZORUString, getInterfaceName, (), ())
    QUORVEL_FORWARD(bool, isDynamicObject, (), ())
    QUORVEL_FORWARD(bool, isExtensionObject, (), ())
    QUORVEL_FORWARD(PersistentRecord, getPFWObject, (), ())
    QUORVEL_FORWARD(PersistentRecord, getPersistentObject, (), ())
    QUORVEL_FORWARD(ZORSmartPointer<IKAMObjectManagerInterface>, getObjectManager, (), ())
    QUORVEL_FORWARD(void, setTraceLevel, (ZORInt64 level), (level))
    QUORVEL_FORWARD(ZORInt64, getTraceLevel, (), ())
    QUORVEL_FORWARD(Object, getParent, (), ())
    QUORVEL_FORWARD(ZORInt32, getLinkCount, (), ())
    QUORVEL_FORWARD(Objects, getRelatedObjects, (), ())
    QUORVEL_FORWARD(Objects, getRelatedObjectsOfType, (const ZORUString& typeName), (typeName))
    QUORVEL_FORWARD(Objects, getRelatedObjectsOfKind, (ZORUInt32 kind), (kind))
    QUORVEL_FORWARD(ZORUInt64, getLinkAt, (ZORUInt32 index), (index))
    QUORVEL_FORWARD(Object, findChild, (ZORUInt32 kind, const ZORUString& name), (kind, name))
    QUORVEL_FORWARD(ZORSmartPointer<IKAMModelInterface>, getModel, (), ())
    QUORVEL_FORWARD(ZORUString, getModelPath, (), ())
    QUORVEL_FORWARD(ZORUInt32, getTypeID, (), ())
    QUORVEL_FORWARD(void, setTag, (const ZORUString& tag, const Any& value), (tag, value))
    QUORVEL_FORWARD(Any, getTag, (const ZORUString& tag), (tag))
    QUORVEL_FORWARD(void, removeTag, (const ZORUString& tag), (tag))
    QUORVEL_FORWARD(void, getTags, (ZORSequence<ZORUString> & names, ZORSequence<Any>& values),
                    (names, values))
    QUORVEL_FORWARD(bool, isInTrashBin, (), ())
    QUORVEL_FORWARD(void, setInTrashBin, (bool inTrashBin), (inTrashBin))
    QUORVEL_FORWARD(void, deleteObject, (const Object& object, bool safeMode), (object, safeMode))
    // The key comes by value; the implementation reads this copy by reference.
    QUORVEL_FORWARD(void, saveExtensionData, (std::string key, const Any& value), (key, value))
    QUORVEL_FORWARD(Any, getExtensionData, (std::string key), (key))
    QUORVEL_FORWARD(ZORTypeCode_19_0, getExtensionDataTypeCode, (std::string key), (key))
    QUORVEL_FORWARD_TO(void, reservedA, (), reserved, ())
    QUORVEL_FORWARD(ZORSequence<ZORSmartPointer<IKAMChangeEntryInterface>>, getChangeEntries,
                    (ZORUInt64 from, ZORUInt64 to), (from, to))
    QUORVEL_FORWARD(void, removeChangeEntries, (ZORUInt64 from, ZORUInt64 to), (from, to))
    QUORVEL_FORWARD(void, addChangeEntry, (const ZORSmartPointer<IKAMChangeEntryInterface>& entry),
                    (entry))
    // The implementation takes its own copy of the source, held for the call.
    QUORVEL_FORWARD(void, receiveNotification,
                    (const PersistentRecord& source, ZORUInt64 value, bool flag),
                    (source, value, flag))
    QUORVEL_FORWARD(void, cleanupBacklinks, (), ())
    QUORVEL_FORWARD_TO(void, reservedB, (), reserved, ())
    QUORVEL_FORWARD_TO(void, reservedC, (), reserved, ())
    QUORVEL_FORWARD(void, notifyChildren, (), ())
    QUORVEL_FORWARD(void, notifyChildrenWithFlag, (), ())
    QUORVEL_FORWARD(Objects, getChildrenOfType, (const ZORUString& typeName), (typeName))
    QUORVEL_FORWARD(void, setTimeStamp, (ZORUInt64 timeStamp), (timeStamp))
    // The action's name comes by value; the implementation reads this copy by reference.
    QUORVEL_FORWARD(ZORResult_19_0, performAction,
                    (std::string action, const ZORSequence<Any>& arguments,
                     ZORSequence<Any>& results, ZORInt32 options),
                    (action, arguments, results, options))
    QUORVEL_FORWARD(Object, updateProxyCache, (const ZORUUID& guid), (guid))
    QUORVEL_FORWARD(void, updateTimeStamp, (), ())
    QUORVEL_FORWARD(ZORUInt64, getTimeStamp, (), ())
    QUORVEL_FORWARD(bool, isWorkingSetObject, (), ())
    QUORVEL_FORWARD_TO(void, reservedD, (), reserved, ())
    QUORVEL_FORWARD(void, setLinkKeyFlag, (const Object& other, ZORUInt64 key), (other, key))
    QUORVEL_FORWARD(void, clearLinkKeyFlag, (const Object& other, ZORUInt64 key), (other, key))
    QUORVEL_FORWARD(bool, isValidIndex, (ZORInt32 value), (value))
    QUORVEL_FORWARD(void, notifyRelatedObjects, (), ())
    QUORVEL_FORWARD(Objects, getAllChildrenOfType, (const ZORUString& typeName), (typeName))
    QUORVEL_FORWARD(void, reParent, (const Object& newParent), (newParent))

    // IKAMDynamicObjectInterface
    using Names = ZORSequence<ZORUString>;
    // Several operations below share a name and differ only in their parameters, so the argument
    // list handed on decides which overload of the implementation runs. The order of the texts
    // matters, because names, blobs and files are all ZORUString and the compiler cannot notice a
    // swap: the second argument of setExternalBlobAttribute is the blob in the form with three
    // arguments, but the file in the form with two. The same holds for the array forms, where
    // blobs and files are both sequences of texts, and for the forms that add a single entry.
    QUORVEL_FORWARD(Object, getContainerObject, (), ())
    QUORVEL_FORWARD(ZORSmartPointer<PersistenceFW::CAEData::IContainerInterface>, getContainer, (),
                    ())
    QUORVEL_FORWARD(void, setAttribute, (const ZORUString& name, const Any& value), (name, value))
    QUORVEL_FORWARD(Any, getAttribute, (const ZORUString& name), (name))
    QUORVEL_FORWARD(void, setVariableArrayAttribute, (const ZORUString& name, const Any& value),
                    (name, value))
    QUORVEL_FORWARD(Any, getVariableArrayAttribute, (const ZORUString& name), (name))
    QUORVEL_FORWARD(void, setExternalBlobAttribute,
                    (const ZORUString& name, const ZORUString& blob, const ZORUString& file),
                    (name, blob, file))
    QUORVEL_FORWARD(void, setExternalBlobArrayAttribute,
                    (const ZORUString& name, const Names& blobs, const Names& files),
                    (name, blobs, files))
    QUORVEL_FORWARD(void, addToExternalBlobArrayAttribute,
                    (const ZORUString& name, const ZORUString& blob, const ZORUString& file),
                    (name, blob, file))
    QUORVEL_FORWARD(void, setExternalBlobAttribute,
                    (const ZORUString& name, const ZORUString& file), (name, file))
    QUORVEL_FORWARD(void, setExternalBlobArrayAttribute,
                    (const ZORUString& name, const Names& files), (name, files))
    QUORVEL_FORWARD(void, addToExternalBlobArrayAttribute,
                    (const ZORUString& name, const ZORUString& file), (name, file))
    QUORVEL_FORWARD(void, dump, (), ())
    QUORVEL_FORWARD(void, dump, (ZORUInt32 maxElements), (maxElements))

  protected:
    // Protected, so that code holding a pointer to this layer can neither delete the object
    // through it nor create the layer on its own; it exists only as a base of a complete tie. The
    // layers above may still call it, as their own destructors must. The layer consists of aliases
    // and forwarding operations, so it has nothing of its own to release, and the default body is
    // enough.
    ~ObjectForwarders() = default;
};

// The layer of process class Y in the object chain headed by Head: Y's own operations over
// the layers of its bases. The process classes' specialisations come from
// ProcessForwarders.inc; beneath every process class lies the shared chain.
template <class Tie, class Y, class Head>
class ProcessForwarders;
// Ends the stack of process layers. A class derived directly from KAMDynamicObject gets its own
// layer, then this one, then ObjectForwarders and at the bottom ForwardingView; a class derived
// from another process class has one more layer in between. Without this specialisation the lowest
// layer would name the primary template, which is only declared, and could not be used as a base.
// Head is handed down unchanged, so that the interface chain enters the view once, at the bottom,
// and not again with each layer. Queries that get this far are answered by the inherited answers.
template <class Tie, class Head>
class ProcessForwarders<Tie, KAMDynamicObject, Head> : public ObjectForwarders<Tie, Head> {
  protected:
    // Written out although the base already has a protected destructor: one declared implicitly
    // would be public here, and the layer could then be destroyed from outside after all. A
    // further layer put into the stack needs the same line for the same reason, since the
    // protection is not inherited.
    ~ProcessForwarders() = default;
};

// The published interface of process class Y (IKAM<Y>Interface).
template <class Y>
struct ObjectInterfaceOf;

}  // namespace ZOR::KAM
