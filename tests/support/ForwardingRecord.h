// A record that stands in front of a real record of the in-memory model: every operation is
// passed to the record behind it, except those that a test overrides to answer what the
// in-memory record never would (a record without a model, attribute values it refuses to
// hold). It offers the persistent and the dynamic views itself and the record behind's
// other views (container, appendage) as they are. It counts its references and ends at its
// last release.
#pragma once

#include <ZOR/PersistenceFW/CAEData/IDynamicPersistentObjectInterface.h>

#include <atomic>

namespace ZOR::Test {

// Passes record operations to m_behind and returns its results, with outputs written straight into
// the caller's arguments. make creates this class, or one derived from it, and answers it as a
// dynamic record; a derived class changes single answers by overriding those operations and can
// reach the real record through behind(). What is set through this object goes to the record
// behind and is not kept here. References are counted here, apart from those of the record behind.
class ForwardingRecord : public PersistenceFW::CAEData::IDynamicPersistentObjectInterface,
                         private ReleasedObject {
  public:
    using Dynamic = PersistenceFW::CAEData::IDynamicPersistentObjectInterface;
    using Persistent = PersistenceFW::CAEData::IPersistentObjectInterface;
    using Record = ZORSmartPointer<Persistent>;
    using Sequence = PersistenceFW::CAEData::PersistentObjectSequence;
    using IContainerInterface = PersistenceFW::CAEData::IContainerInterface;
    using IScopedLockInterface = PersistenceFW::CAEData::IScopedLockInterface;
    using IObjectAppendageInterface = PersistenceFW::CAEData::IObjectAppendageInterface;
    using PersistentObjectArray = PersistenceFW::CAEData::PersistentObjectArray;

    // A new record in front of `behind`, held by the answered value alone.
    template <class Derived = ForwardingRecord>
    static ZORSmartPointer<Dynamic> make(const ZORSmartPointer<Dynamic>& behind) {
        // The temporary ZORIService holds the new object while the typed pointer is made from it,
        // so the count does not fall to zero in between. Derived needs a constructor that takes
        // `behind` and that this class may call.
        return ZORSmartPointer<Dynamic>(ZORIService(static_cast<Dynamic*>(new Derived(behind))));
    }

    void addReference() override { m_count.fetch_add(1); }
    // fetch_sub answers the count before the step, so 1 marks the last reference. With two
    // holders, the first release sees 2 and hands back null, the second sees 1 and hands back this
    // object for destroy(). Deciding from that single atomic step lets just one of two concurrent
    // releases see 1.
    void releaseReference(void** released) override {
        *released = m_count.fetch_sub(1) == 1 ? static_cast<ReleasedObject*>(this) : nullptr;
    }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        // Answering these two identities here, not from the record behind, keeps a derived class's
        // overrides in force after a cast. The cast to Dynamic matters because out is a void*: the
        // caller reads the address as the interface it asked for.
        if (iid == InterfaceIdentity<Dynamic>::uuid || iid == InterfaceIdentity<Persistent>::uuid) {
            *out = static_cast<Dynamic*>(this);
            return 0;
        }
        // A view found here belongs to the record behind: its references are counted there, and
        // its calls do not pass through this object's overrides.
        return m_behind->getInterface(iid, out);
    }
    std::string getServiceName() override { return "ZOR.Test:ForwardingRecord"; }
    ZORInt64 getInstanceID() override { return reinterpret_cast<ZORInt64>(this); }

    const ZORSmartPointer<Dynamic>& behind() const { return m_behind; }

// The parameter and argument lists come in their own parentheses, so that their commas do not
// split them into further macro arguments. For getFlag, (ZORUInt16 i, bool& v) and (i, v) give an
// override whose body is return m_behind->getFlag(i, v).
#define ZOR_TEST_FORWARD(name, parameters, arguments) \
    ZORResult_19_0 name parameters override {         \
        return m_behind->name arguments;              \
    }
    // Records answered by these calls, such as a parent or a model, are passed on as the record
    // behind gives them, with no wrapper put around them. An override acts on calls made to this
    // object; calls that the record behind makes on itself do not come back here.
    ZOR_TEST_FORWARD(getTypeID, (ZORUInt32 & v), (v))
    ZOR_TEST_FORWARD(getTypeName, (ZORUString & v), (v))
    ZOR_TEST_FORWARD(getName, (ZORUString & v), (v))
    ZOR_TEST_FORWARD(getOID, (ZORUInt64 & v), (v))
    ZOR_TEST_FORWARD(getGUID, (ZORUUID & v), (v))
    ZOR_TEST_FORWARD(compare, (const Record& other, bool& same), (other, same))
    ZOR_TEST_FORWARD(getParent, (Record & parent), (parent))
    ZOR_TEST_FORWARD(getModel, (Record & model), (model))
    ZOR_TEST_FORWARD(getChildren, (Sequence & c, ZORSequence<ZORUInt64>& v), (c, v))
    ZOR_TEST_FORWARD(getRelatedList, (Sequence & r, ZORSequence<ZORUInt64>& k), (r, k))
    ZOR_TEST_FORWARD(getRelatedObjects, (Sequence & r), (r))
    ZOR_TEST_FORWARD(getRelatedObjectsOfKind, (ZORUInt32 kind, Sequence& r), (kind, r))
    ZOR_TEST_FORWARD(getReferencingContainer,
                     (const ZORSmartPointer<IContainerInterface>& c, Record& o), (c, o))
    ZOR_TEST_FORWARD(reParent, (const ZORSmartPointer<IContainerInterface>& p), (p))
    ZOR_TEST_FORWARD(deleteObject, (), ())
    ZOR_TEST_FORWARD(isContainer, (bool& v), (v))
    ZOR_TEST_FORWARD(isWorkingSetObject, (bool& v), (v))
    ZOR_TEST_FORWARD(lock, (ZORUInt32 mode, ZORSmartPointer<IScopedLockInterface>& l), (mode, l))
    ZOR_TEST_FORWARD(setFlag, (ZORUInt16 i, bool v), (i, v))
    ZOR_TEST_FORWARD(getFlag, (ZORUInt16 i, bool& v), (i, v))
    ZOR_TEST_FORWARD(getRevision, (ZORUInt32 & v), (v))
    ZOR_TEST_FORWARD(setRevision, (ZORUInt32 v), (v))
    ZOR_TEST_FORWARD(updateTimeStamp, (), ())
    ZOR_TEST_FORWARD(getTimeStamp, (ZORUInt64 & v), (v))
    ZOR_TEST_FORWARD(setTag, (const ZORUString& t, const ZORAny_19_0& v, bool f), (t, v, f))
    ZOR_TEST_FORWARD(getTag, (const ZORUString& t, ZORAny_19_0& v), (t, v))
    ZOR_TEST_FORWARD(removeTag, (const ZORUString& t), (t))
    ZOR_TEST_FORWARD(getTags, (ZORSequence<ZORUString> & n, ZORSequence<ZORAny_19_0>& v), (n, v))
    ZOR_TEST_FORWARD(addBacklink, (const Record& s, ZORUInt64 k), (s, k))
    ZOR_TEST_FORWARD(removeBacklink, (const Record& s, ZORUInt64 k), (s, k))
    ZOR_TEST_FORWARD(getLinkCount, (ZORInt32 & v), (v))
    ZOR_TEST_FORWARD(getLinkAt, (ZORUInt32 i, ZORUInt64& k), (i, k))
    ZOR_TEST_FORWARD(setLinkKeyFlags, (const Record& t, ZORUInt64 o, ZORUInt64 n), (t, o, n))
    ZOR_TEST_FORWARD(addDependencyLink, (const Sequence& r), (r))
    ZOR_TEST_FORWARD(removeDependencyLink, (const Sequence& r), (r))
    ZOR_TEST_FORWARD(setKAMProxy, (const ZORIService& p), (p))
    ZOR_TEST_FORWARD(setKAMProxy, (const ZORIService& p, ZORIService& a), (p, a))
    ZOR_TEST_FORWARD(onProxyCreated, (), ())
    ZOR_TEST_FORWARD(initializeNew, (), ())
    ZOR_TEST_FORWARD(findObjectByGUID, (const ZORUUID& g, Record& r), (g, r))
    ZOR_TEST_FORWARD(addAppendage, (const ZORSmartPointer<IObjectAppendageInterface>& a), (a))
    ZOR_TEST_FORWARD(hasAppendageOfType, (ZORUInt32 t, bool& f), (t, f))
    ZOR_TEST_FORWARD(getAppendageOfType, (ZORUInt32 t, Record& a), (t, a))

#define ZOR_TEST_FORWARD_SCALAR(Name, Type, In)                                 \
    ZOR_TEST_FORWARD(set##Name##Attribute, (const ZORUString& k, In v), (k, v)) \
    ZOR_TEST_FORWARD(get##Name##Attribute, (const ZORUString& k, Type& v), (k, v))
    ZOR_PFW_SCALAR_ATTRIBUTE_TYPES(ZOR_TEST_FORWARD_SCALAR)
#undef ZOR_TEST_FORWARD_SCALAR
#define ZOR_TEST_FORWARD_ARRAY(Name, Element)                                          \
    ZOR_TEST_FORWARD(set##Name##ArrayAttribute,                                        \
                     (const ZORUString& k, const ZORDynamicArray<Element>& v), (k, v)) \
    ZOR_TEST_FORWARD(get##Name##ArrayAttribute,                                        \
                     (const ZORUString& k, ZORDynamicArray<Element>& v), (k, v))
    ZOR_PFW_ARRAY_ATTRIBUTE_TYPES(ZOR_TEST_FORWARD_ARRAY)
#undef ZOR_TEST_FORWARD_ARRAY

    ZOR_TEST_FORWARD(setObjectReferenceAttribute, (const ZORUString& k, const Record& r), (k, r))
    ZOR_TEST_FORWARD(getObjectReferenceAttribute, (const ZORUString& k, Record& r), (k, r))
    ZOR_TEST_FORWARD(setObjectReferenceArrayAttribute,
                     (const ZORUString& k, const PersistentObjectArray& r), (k, r))
    ZOR_TEST_FORWARD(getObjectReferenceArrayAttribute,
                     (const ZORUString& k, PersistentObjectArray& r), (k, r))
    ZOR_TEST_FORWARD(setAttributeValue, (const ZORUString& n, const ZORAny_19_0& v), (n, v))
    ZOR_TEST_FORWARD(getAttributeValue, (const ZORUString& n, ZORAny_19_0& v), (n, v))
    ZOR_TEST_FORWARD(getAttributeNames, (ZORSequence<ZORUString> & n, ZORSequence<ZORUString>& t),
                     (n, t))
    ZOR_TEST_FORWARD(setAttributeSetFlag, (ZORUInt16 i), (i))
    ZOR_TEST_FORWARD(clearAttributeSetFlag, (ZORUInt16 i), (i))
    ZOR_TEST_FORWARD(getAttributeSetFlag, (ZORUInt16 i, bool& v), (i, v))
    ZOR_TEST_FORWARD(cleanupBacklinks, (const Sequence& t), (t))
    ZOR_TEST_FORWARD(getClassName, (ZORUString & v), (v))
    ZOR_TEST_FORWARD(getContainer, (ZORSmartPointer<IContainerInterface> & c), (c))
    ZOR_TEST_FORWARD(getOwnerObject, (Record & o), (o))
    ZOR_TEST_FORWARD(getKAMProxy, (ZORIService & p), (p))
    ZOR_TEST_FORWARD(setName, (const ZORUString& n, ZORInt32 m), (n, m))
    ZOR_TEST_FORWARD(setTimeStamp, (ZORUInt64 s), (s))
#undef ZOR_TEST_FORWARD

  protected:
    // `behind` must hold a record: the forwarded operations call through m_behind without a check
    // for null.
    explicit ForwardingRecord(const ZORSmartPointer<Dynamic>& behind) : m_behind(behind) {}
    // Virtual because destroy() deletes through a ForwardingRecord pointer, which must also run
    // the destructor of a class made by make<Derived>. Protected so that outside code cannot
    // delete a ForwardingRecord past its count.
    virtual ~ForwardingRecord() = default;

  private:
    void destroy() override {
        delete this;
    }

    // Starts at zero because the object has no holder until make wraps it.
    std::atomic<int> m_count{0};
    // Keeps the real record referenced for as long as this object lives, even after the test drops
    // its own pointer.
    ZORSmartPointer<Dynamic> m_behind;
};

}  // namespace ZOR::Test
