// A record of the persistence framework.
//
// Every operation answers a ZORResult_19_0: code 0 is success, any other code a failure with
// a text (ResultCodes.h). Outputs come back through the trailing reference parameters,
// which a failed call leaves as they were. Lists are replaced, not appended to.
//
// Kinds. Where an operation takes a kind (findChild, getRelatedObjectsOfKind) it is a type
// ID: the host's numeric ID of a record's dotted type name (getTypeID).
//
// Links. A record links to other records under 64-bit link keys; a link from S to T is
// made by T's addBacklink(S, key), which also notes on T that S refers to it. The notes of
// one target form a multiset: the same source and key may stand several times. Link
// targets are held without keeping them alive; a record that has ended or been deleted drops
// out of every link, note and dependency link, and a deleted one enters none anew. Links and
// dependency links join records of one model only.
#pragma once

#include <ZOR/ZORAny.h>
#include <ZOR/ZORResult.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORSmartPointer.h>
#include <ZOR/ZORTypes.h>
#include <ZOR/ZORUUID.h>

namespace ZOR::PersistenceFW::CAEData {

struct IContainerInterface;
struct IObjectAppendageInterface;
struct IScopedLockInterface;

struct IPersistentObjectInterface;
using PersistentObjectSequence = ZORSequence<ZORSmartPointer<IPersistentObjectInterface>>;

struct IPersistentObjectInterface : ZORIServiceInterface {
    // Identity, fixed at creation: the type ID of the dotted type name, that name, the
    // object ID (unique in the model, never 0) and the GUID (random, unique).
    virtual ZORResult_19_0 getTypeID(ZORUInt32& typeId) = 0;
    virtual ZORResult_19_0 getTypeName(ZORUString& typeName) = 0;
    virtual ZORResult_19_0 getName(ZORUString& name) = 0;
    virtual ZORResult_19_0 getOID(ZORUInt64& oid) = 0;
    virtual ZORResult_19_0 getGUID(ZORUUID& guid) = 0;
    // Whether `other` is this same record (false for an empty or foreign reference).
    virtual ZORResult_19_0 compare(const ZORSmartPointer<IPersistentObjectInterface>& other,
                                   bool& same) = 0;

    // Place in the model. The model's root record has no parent (answered empty, code 0);
    // a deleted record has none either. getModel answers the model's root record.
    virtual ZORResult_19_0 getParent(ZORSmartPointer<IPersistentObjectInterface>& parent) = 0;
    virtual ZORResult_19_0 getModel(ZORSmartPointer<IPersistentObjectInterface>& model) = 0;
    // The records this container holds, in the order they came in, each with its link
    // value (its type ID). kNothingToList when there are none, also for a record that is
    // not a container.
    virtual ZORResult_19_0 getChildren(PersistentObjectSequence& children,
                                       ZORSequence<ZORUInt64>& linkValues) = 0;
    // The targets of this record's links, in link order, each with its link key.
    // kNothingToList when there are none.
    virtual ZORResult_19_0 getRelatedList(PersistentObjectSequence& related,
                                          ZORSequence<ZORUInt64>& linkKeys) = 0;
    // The targets of this record's links, in link order (an empty list is success).
    virtual ZORResult_19_0 getRelatedObjects(PersistentObjectSequence& related) = 0;
    // The link targets whose type ID is `kind`.
    virtual ZORResult_19_0 getRelatedObjectsOfKind(ZORUInt32 kind,
                                                   PersistentObjectSequence& related) = 0;
    // The persistent object of `container`, which must be the container that holds this
    // record.
    virtual ZORResult_19_0 getReferencingContainer(
        const ZORSmartPointer<IContainerInterface>& container,
        ZORSmartPointer<IPersistentObjectInterface>& object) = 0;
    // Moves this record into another container of the same model; refused for the model's
    // root, for records that are not a container's children, into the record itself or
    // below it, and for deleted records.
    virtual ZORResult_19_0 reParent(const ZORSmartPointer<IContainerInterface>& newParent) = 0;
    // Takes the record, and everything it holds, out of the model. References to it stay
    // valid; it is no longer found and holds nothing new.
    virtual ZORResult_19_0 deleteObject() = 0;
    virtual ZORResult_19_0 isContainer(bool& container) = 0;
    // Whether the record is in the working set (records are, unless the host says not).
    virtual ZORResult_19_0 isWorkingSetObject(bool& inWorkingSet) = 0;
    // The record's lock, held for as long as `lock` (or a copy of it) lives. It excludes
    // other holders of the same record's lock; the thread that holds it may take it again.
    // Every mode locks the same way.
    virtual ZORResult_19_0 lock(ZORUInt32 mode, ZORSmartPointer<IScopedLockInterface>& lock) = 0;

    // Sixteen boolean flags, indexes 0 to 15; other indexes are refused. All start false.
    virtual ZORResult_19_0 setFlag(ZORUInt16 index, bool value) = 0;
    virtual ZORResult_19_0 getFlag(ZORUInt16 index, bool& value) = 0;
    // The revision, stored as given (0 for a new record).
    virtual ZORResult_19_0 getRevision(ZORUInt32& revision) = 0;
    virtual ZORResult_19_0 setRevision(ZORUInt32 revision) = 0;
    // Sets the time stamp to now (microseconds since the epoch, always later than the
    // model's previous stamp). A new record's stamp is 0.
    virtual ZORResult_19_0 updateTimeStamp() = 0;
    virtual ZORResult_19_0 getTimeStamp(ZORUInt64& stamp) = 0;

    // Named values. A value holding an interface must hold a record of this framework; the
    // record keeps it without keeping it alive. `flag` is accepted and has no effect.
    // getTag and removeTag of a tag that is not there fail with kNotFound.
    virtual ZORResult_19_0 setTag(const ZORUString& tag, const ZORAny_19_0& value, bool flag) = 0;
    virtual ZORResult_19_0 getTag(const ZORUString& tag, ZORAny_19_0& value) = 0;
    virtual ZORResult_19_0 removeTag(const ZORUString& tag) = 0;
    // Every tag's name and value, in the order the tags were first set.
    virtual ZORResult_19_0 getTags(ZORSequence<ZORUString>& names,
                                   ZORSequence<ZORAny_19_0>& values) = 0;

    // Backlinks, called on the target: `source` refers to this record under `linkKey`.
    // Adding notes it (again, when it stands already) and links source to this record;
    // removing takes one such note and its link away, and is success when there is none.
    virtual ZORResult_19_0 addBacklink(const ZORSmartPointer<IPersistentObjectInterface>& source,
                                       ZORUInt64 linkKey) = 0;
    virtual ZORResult_19_0 removeBacklink(const ZORSmartPointer<IPersistentObjectInterface>& source,
                                          ZORUInt64 linkKey) = 0;
    // This record's links: their number, and the key of the link at an index.
    virtual ZORResult_19_0 getLinkCount(ZORInt32& count) = 0;
    virtual ZORResult_19_0 getLinkAt(ZORUInt32 index, ZORUInt64& linkKey) = 0;
    // Changes the key of this record's link to `target` from oldKey to newKey (the note on
    // the target follows); kNotFound when there is no such link.
    virtual ZORResult_19_0 setLinkKeyFlags(
        const ZORSmartPointer<IPersistentObjectInterface>& target, ZORUInt64 oldKey,
        ZORUInt64 newKey) = 0;
    // Dependency links from this record to each record of the list; adding one that stands
    // already, or removing one that does not, changes nothing.
    virtual ZORResult_19_0 addDependencyLink(const PersistentObjectSequence& records) = 0;
    virtual ZORResult_19_0 removeDependencyLink(const PersistentObjectSequence& records) = 0;

    // The object of the object model attached to this record. The record holds it without
    // counting it: once the object has ended, getKAMProxy answers empty. An empty value
    // detaches; a service that cannot be held that way is refused.
    virtual ZORResult_19_0 setKAMProxy(const ZORIService& proxy) = 0;
    // The same as one step with what is attached: proxy is attached only when no live object
    // is, and `attached` answers the live object that stands attached afterwards (proxy
    // itself when it was attached). An empty proxy detaches only an object that has ended.
    virtual ZORResult_19_0 setKAMProxy(const ZORIService& proxy, ZORIService& attached) = 0;
    // Told when an object has been made over the record, and when a new record is to be
    // initialised; this framework has nothing to do then.
    virtual ZORResult_19_0 onProxyCreated() = 0;
    virtual ZORResult_19_0 initializeNew() = 0;
    // The live record of the same model with that GUID; kNotFound for none or a deleted one.
    virtual ZORResult_19_0 findObjectByGUID(
        const ZORUUID& guid, ZORSmartPointer<IPersistentObjectInterface>& record) = 0;

    // Appendages: records of the same model attached to this one (each to one owner only).
    // getAppendageOfType answers the first attached record of that type ID, kNotFound when
    // there is none.
    virtual ZORResult_19_0 addAppendage(
        const ZORSmartPointer<IObjectAppendageInterface>& appendage) = 0;
    virtual ZORResult_19_0 hasAppendageOfType(ZORUInt32 typeId, bool& found) = 0;
    virtual ZORResult_19_0 getAppendageOfType(
        ZORUInt32 typeId, ZORSmartPointer<IPersistentObjectInterface>& appendage) = 0;

  protected:
    ~IPersistentObjectInterface() = default;
};

}  // namespace ZOR::PersistenceFW::CAEData
