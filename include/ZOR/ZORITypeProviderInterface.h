// The framework's scripting interface through which a service hands over the type codes of
// the types its interfaces use, so that scripts can call them.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORIServiceInterface.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORTypeCode.h>

namespace ZOR::Framework::Scripting {

struct ZORITypeProviderInterface : ZORIServiceInterface {
    // Replaces the content of types with the service's list of type codes.
    virtual void getTypeCodes(ZORSequence<ZORTypeCode_19_0>& types) = 0;

  protected:
    ~ZORITypeProviderInterface() = default;
};

}  // namespace ZOR::Framework::Scripting
