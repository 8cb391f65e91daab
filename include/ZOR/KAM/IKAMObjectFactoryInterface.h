// The object factory of the object-model core service: the objects of the object model over
// persistent records, of whichever component made them.
//
// Objects travel as untyped service values: the factory answers objects of any component,
// and a record's object may be a model object, a name manager or an object of the object
// model proper. The caller narrows the answer to the view it needs; an empty answer narrows
// to an empty reference.
#pragma once

#include <ZOR/ZORSmartPointer.h>

namespace ZOR::KAM {

struct IKAMObjectFactoryInterface : ZORIServiceInterface {
    // The live object over `record` (a persistent record or a model, any view of it): the
    // object attached to the record, else the one the proxy cache holds for the record's
    // GUID; for a model its model object; for the record of an extension-data store (type
    // "KAM_Internal::PersistExtensionData") without a live store, a new store over it. Empty
    // when there is none or `record` is empty.
    virtual ZORIService getKAMObject(const ZORIService& record) = 0;
    // A new object of the type `typeName`, named `name`, made in `container` by the maker
    // the host registered for that type; the core makes the extension-data stores
    // ("KAM_Internal::PersistExtensionData", IKAMPersistExtensionDataInterface) itself.
    // Raises when the type has no maker or it fails.
    virtual ZORIService createKAMObject(const ZORUString& typeName, const ZORUString& name,
                                        const ZORIService& container) = 0;
    // The manager of the type (an object manager service); empty when none is known.
    virtual ZORIService getObjectManager(const ZORUString& typeName) = 0;
    // The object-model type name of the object over `record` ("Process::AssembleProcess"):
    // the class name the record was created with, else its type name with "." read as "::".
    // Empty when the record answers neither.
    virtual ZORUString getTypeNameOf(const ZORIService& record) = 0;
    // The level that new managers start with; 0 means no trace lines.
    virtual ZORInt64 getTraceLevel() = 0;

  protected:
    ~IKAMObjectFactoryInterface() = default;
};

}  // namespace ZOR::KAM
