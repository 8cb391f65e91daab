// The framework's interface through which a client asks any service for facts about the
// component that published it: versions, build, kernel version, platform and name. Keys and
// values are 8-bit texts; every operation answers a result.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORIServiceInterface.h>
#include <ZOR/ZORResult.h>

#include <string>

namespace ZOR::Framework {

struct ZORIServiceInfoInterface : ZORIServiceInterface {
    // value receives the fact known under key (the empty text for an unknown key).
    virtual ZORResult_19_0 getServiceInfo(const std::string& key, std::string& value) = 0;
    // The facts under their fixed keys.
    virtual ZORResult_19_0 getMajorVersion(std::string& value) = 0;
    virtual ZORResult_19_0 getMinorVersion(std::string& value) = 0;
    virtual ZORResult_19_0 getBuildNumber(std::string& value) = 0;
    virtual ZORResult_19_0 getKernelMajorVersion(std::string& value) = 0;
    virtual ZORResult_19_0 getKernelMinorVersion(std::string& value) = 0;
    virtual ZORResult_19_0 getBuildDate(std::string& value) = 0;
    virtual ZORResult_19_0 getBuildTime(std::string& value) = 0;
    virtual ZORResult_19_0 getPlatform(std::string& value) = 0;
    virtual ZORResult_19_0 getName(std::string& value) = 0;

  protected:
    ~ZORIServiceInfoInterface() = default;
};

}  // namespace ZOR::Framework
