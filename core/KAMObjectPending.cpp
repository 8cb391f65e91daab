// The members of KAMObjectPending.def: each raises an explicit error until it is built.
#include "core/Errors.h"
#include "core/KAMDynamicObject.h"

namespace ZOR::KAM {
namespace {

[[noreturn]] void notAvailableYet(const char* operation) {
    throwUserError(ZORUString::fromUTF8(operation) + u" is not available yet");
}

}  // namespace

#define KAM_PENDING_MEMBER(Class, R, name, params) \
    R Class::name params {                         \
        notAvailableYet(#Class "::" #name);        \
    }
#define KAM_PENDING_OBJECT(R, name, params) KAM_PENDING_MEMBER(KAMObject, R, name, params)
#define KAM_PENDING_DYNAMIC(R, name, params) KAM_PENDING_MEMBER(KAMDynamicObject, R, name, params)
#include "core/KAMObjectPending.def"
#undef KAM_PENDING_OBJECT
#undef KAM_PENDING_DYNAMIC
#undef KAM_PENDING_MEMBER

}  // namespace ZOR::KAM
