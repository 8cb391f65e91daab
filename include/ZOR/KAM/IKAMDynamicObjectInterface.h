// An object whose data live in named, typed attributes of its record: its container,
// generic attribute access by value, external blob attributes and the attribute dump.
//
// The overloads do not stand next to their namesakes: the two-argument blob forms (which
// name the blobs after the object and the attribute) follow all three three-argument
// forms, and dump() comes before dump(maxElements). Clients call by position, so the
// order stays as declared.
#pragma once

#include <ZOR/KAM/IKAMObjectInterface.h>
#include <ZOR/PersistenceFW/CAEData/IContainerInterface.h>

namespace ZOR::KAM {

struct IKAMDynamicObjectInterface : IKAMObjectInterface {
    // The object of the object model over the container that holds this object.
    virtual ZORSmartPointer<IKAMObjectInterface> getContainerObject() = 0;
    virtual ZORSmartPointer<PersistenceFW::CAEData::IContainerInterface> getContainer() = 0;
    virtual void setAttribute(const ZORUString& name, const ZORAny_19_0& value) = 0;
    virtual ZORAny_19_0 getAttribute(const ZORUString& name) = 0;
    // The value holds a sequence, stored as an array of its element type.
    virtual void setVariableArrayAttribute(const ZORUString& name, const ZORAny_19_0& value) = 0;
    virtual ZORAny_19_0 getVariableArrayAttribute(const ZORUString& name) = 0;
    virtual void setExternalBlobAttribute(const ZORUString& name, const ZORUString& blobName,
                                          const ZORUString& fileName) = 0;
    virtual void setExternalBlobArrayAttribute(const ZORUString& name,
                                               const ZORSequence<ZORUString>& blobNames,
                                               const ZORSequence<ZORUString>& fileNames) = 0;
    virtual void addToExternalBlobArrayAttribute(const ZORUString& name, const ZORUString& blobName,
                                                 const ZORUString& fileName) = 0;
    virtual void setExternalBlobAttribute(const ZORUString& name, const ZORUString& fileName) = 0;
    virtual void setExternalBlobArrayAttribute(const ZORUString& name,
                                               const ZORSequence<ZORUString>& fileNames) = 0;
    virtual void addToExternalBlobArrayAttribute(const ZORUString& name,
                                                 const ZORUString& fileName) = 0;
    // Prints at most 50 elements of each array or sequence attribute.
    virtual void dump() = 0;
    virtual void dump(ZORUInt32 maxElements) = 0;

  protected:
    ~IKAMDynamicObjectInterface() = default;
};

}  // namespace ZOR::KAM
