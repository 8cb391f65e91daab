// The extension-factory registry of a manager: factories that make extension objects for
// the manager's objects, each registered for a set of interface UUIDs.
#pragma once

#include <ZOR/KAM/IKAMExtensionFactoryInterface.h>
#include <ZOR/ZORResult.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORSmartPointer.h>
#include <ZOR/ZORUUID.h>

namespace ZOR::KAM {

struct IKAMExtensionObjectManagerInterface : ZORIServiceInterface {
    // Registers factory under every UUID of uuids (the extension interface's own UUID left
    // out); a UUID that is registered already raises.
    virtual void registerFactory(const ZORSmartPointer<IKAMExtensionFactoryInterface>& factory,
                                 const ZORUString& name, const ZORSequence<ZORUUID>& uuids) = 0;
    // Removes a registration; uuids must name all of it, in any order.
    virtual void unregisterFactory(const ZORSequence<ZORUUID>& uuids) = 0;
    // Code 0 with factory, the registration's UUIDs appended to uuids and its name; 1 when
    // nothing is registered for uuid; 2 for the extension interface's own UUID.
    virtual ZORResult_19_0 getFactory(const ZORUUID& uuid,
                                      ZORSmartPointer<IKAMExtensionFactoryInterface>& factory,
                                      ZORSequence<ZORUUID>& uuids, ZORUString& name) = 0;

  protected:
    ~IKAMExtensionObjectManagerInterface() = default;
};

}  // namespace ZOR::KAM
