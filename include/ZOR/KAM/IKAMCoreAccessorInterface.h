// The switches of the object-model core service and its way to the type registry and the
// system utilities. The switches are settings of the host, fixed by the code that starts it.
#pragma once

#include <ZOR/ZORResult.h>
#include <ZOR/ZORSmartPointer.h>

namespace ZOR::Services::TypeRegistry {
struct ITypeRegistryInterface;
}
namespace ZOR::Util::SystemUtils {
struct ZORIFileUtilsInterface;
}

namespace ZOR::KAM {

struct IKAMCoreAccessorInterface : ZORIServiceInterface {
    // Whether objects created without a name get one from the model's name manager.
    virtual bool isAutomaticNaming() = 0;
    // Whether a working-set record just created with this class name gets its time stamp
    // updated.
    virtual bool onDPOCreated(const ZORUString& className) = 0;
    // Whether managers look live objects up in the proxy cache by record GUID.
    virtual bool isProxyCacheEnabled() = 0;
    // Whether new objects attach themselves to their records.
    virtual bool isProxyAttachEnabled() = 0;
    // The two options of a type: first, tell the record that its proxy was created; second,
    // let a newly created object's record be initialised when the status agrees.
    virtual ZORResult_19_0 getTypeOptions(const ZORUString& typeName, bool& first,
                                          bool& second) = 0;
    virtual ZORSmartPointer<Services::TypeRegistry::ITypeRegistryInterface> getTypeRegistry() = 0;
    // The system utilities: the file utilities, which the same service also offers as the
    // path utilities.
    virtual ZORSmartPointer<Util::SystemUtils::ZORIFileUtilsInterface> getSystemUtilities() = 0;
    // The origin (facility) that results built for the object model carry.
    virtual ZORInt32 getResultOrigin() = 0;

  protected:
    ~IKAMCoreAccessorInterface() = default;
};

}  // namespace ZOR::KAM
