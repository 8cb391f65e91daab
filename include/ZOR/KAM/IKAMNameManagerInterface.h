// The name manager of a model, reached as the object over the model: draws names for
// objects created without one.
#pragma once

#include <ZOR/ZORIServiceInterface.h>

namespace ZOR::KAM {

struct IKAMNameManagerInterface : ZORIServiceInterface {
    // A name for an object of the naming key's kind: `baseName` (or, when empty, a text made
    // of the key) followed by a number, never drawn before in this model and carried by no
    // record of the model, hence unique in any container of it.
    virtual ZORUString generateName(ZORUInt32 namingKey, const ZORUString& baseName) = 0;

  protected:
    ~IKAMNameManagerInterface() = default;
};

}  // namespace ZOR::KAM
