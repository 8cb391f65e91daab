// A record that holds other records: the dynamic persistent objects made in it, its blobs
// and its generic containers. The model's root, the generic containers and the records
// made by the extended creation are containers.
#pragma once

#include <ZOR/PersistenceFW/CAEData/BlobRecord.h>
#include <ZOR/PersistenceFW/CAEData/DPOCreateRecord.h>
#include <ZOR/PersistenceFW/CAEData/DPOQueryRecord.h>
#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>

namespace ZOR::PersistenceFW::CAEData {

struct IBlobInterface;
struct IDynamicPersistentObjectInterface;
struct IGenericContainerInterface;

struct IContainerInterface : IPersistentObjectInterface {
    // A new child. The plain creation makes a record that holds no records of its own; the
    // extended creation makes one that is itself a container. Names need not be unique.
    virtual ZORResult_19_0 createDynamicPersistentObject(
        const DPOCreateRecord& record,
        ZORSmartPointer<IDynamicPersistentObjectInterface>& created) = 0;
    virtual ZORResult_19_0 createDynamicPersistentObjectEx(
        const DPOCreateRecord& record,
        ZORSmartPointer<IDynamicPersistentObjectInterface>& created) = 0;
    // The children whose name and class name equal the query's (exact texts), in the order
    // they came in; none found is success with an empty list. Queries with further criteria
    // (non-empty strings or values) are refused.
    virtual ZORResult_19_0 findObjects(
        const DPOQueryRecord& query,
        ZORSequence<ZORSmartPointer<IDynamicPersistentObjectInterface>>& found) = 0;
    // The first child of that kind (type ID) and name; kNotFound when there is none.
    virtual ZORResult_19_0 findChild(ZORUInt32 kind, const ZORUString& name,
                                     ZORSmartPointer<IPersistentObjectInterface>& child) = 0;

    // Blobs, in the order they were created; names need not be unique.
    virtual ZORResult_19_0 createBlob(const BlobRecord& record,
                                      ZORSmartPointer<IBlobInterface>& blob) = 0;
    virtual ZORResult_19_0 getBlobs(ZORSequence<ZORSmartPointer<IBlobInterface>>& blobs) = 0;
    // Takes one of this container's blobs out of the model; an external blob's file is
    // left alone.
    virtual ZORResult_19_0 deleteBlob(const ZORSmartPointer<IBlobInterface>& blob) = 0;

    // Generic containers, one per name.
    virtual ZORResult_19_0 findGenericContainer(
        const ZORUString& name, ZORSmartPointer<IGenericContainerInterface>& container) = 0;
    virtual ZORResult_19_0 createGenericContainer(
        const ZORUString& name, ZORSmartPointer<IGenericContainerInterface>& container) = 0;

  protected:
    ~IContainerInterface() = default;
};

}  // namespace ZOR::PersistenceFW::CAEData
