/*
 * Gives the exception types listed in ExceptionTypes.def their bodies by expanding one macro for
 * each entry, and wraps the calls to the framework's exception registry. A creator returns a heap
 * object marked as such; throwit copies it to the stack before deleting it, since its members are
 * gone afterwards, so the caller must not use the pointer again. An unmarked object is copied by
 * the throw and stays with its owner. clone runs copyData on a copy held by a unique_ptr, so a
 * raise there frees the copy.
 */
#include "binding/Exceptions.h"

#include <cstdio>
#include <memory>

#include "binding/TypeCodes.h"

namespace ZOR::detail {
namespace {
// Called by copyData when its dynamic_cast yields null, before any member is assigned. It must not
// return, because copyData goes on to read through that null pointer.
[[noreturn]] void raiseWrongSource(const char* typeName) {
    ZORUserException_19 e(std::string("copyData: the source is not a ") + typeName, false);
    e.throwit("ZORException");
}
}  // namespace
}  // namespace ZOR::detail

// The policy's result is not examined: the exception is raised whatever it says. An
// object made on the heap (by a creator) is freed before its copy propagates.
#define ZOR_EXCEPTION_TYPE(NS, TYPE, NAME, MEMBER_TYPE, MEMBER)               \
    namespace NS {                                                            \
    TYPE::TYPE(bool heapCreated) : ::ZOR::ZORUserException_19(heapCreated) {} \
    TYPE::~TYPE() = default;                                                  \
    ::ZOR::ZORTypeCode_19_0 TYPE::getTypeCode() const {                       \
        return ::ZOR::getCachedTypeCode(std::string(NAME), false);            \
    }                                                                         \
    void TYPE::throwit(const std::string& policy) {                           \
        applyErrorPolicy(policy);                                             \
        if (m_heapCreated) {                                                  \
            TYPE local(*this);                                                \
            delete this;                                                      \
            local.setThrow();                                                 \
            throw local;                                                      \
        }                                                                     \
        setThrow();                                                           \
        throw *this;                                                          \
    }                                                                         \
    ::ZOR::ZORUserException_19* TYPE::clone() const {                         \
        auto copy = std::make_unique<TYPE>(*this);                            \
        copy->copyData(*this);                                                \
        return copy.release();                                                \
    }                                                                         \
    void TYPE::copyData(const ::ZOR::ZORException_19& source) {               \
        const auto* same = dynamic_cast<const TYPE*>(&source);                \
        if (!same) ::ZOR::detail::raiseWrongSource(NAME);                     \
        ::ZOR::ZORUserException_19::copyData(source);                         \
        MEMBER = same->MEMBER;                                                \
    }                                                                         \
    ::ZOR::ZORException_19* create##TYPE() {                                  \
        return new TYPE(true);                                                \
    }                                                                         \
    }
#include "binding/ExceptionTypes.def"
#undef ZOR_EXCEPTION_TYPE

namespace ZOR::detail {

bool updateExceptionRegistry(bool add, const char* typeName,
                             ZORException_19::Creator creator) noexcept {
    // The std::string temporaries are built inside the try as well: their allocation can fail, and
    // an exception leaving this noexcept function would call std::terminate.
    try {
        if (add)
            ZORException_19::registerCreator(std::string(typeName), creator);
        else
            ZORException_19::unregisterCreator(std::string(typeName), creator);
        // True says only that the call did not raise.
        return true;
    } catch (...) {
        // Nothing may leave a static initialiser or finaliser; say so once and go on.
        std::fprintf(stderr, "ZOR.KAM.Quorvel: %s of %s with the exception registry failed\n",
                     add ? "registration" : "removal", typeName);
        // After a failed registration ExceptionRegistration keeps this false in m_registered, and
        // its destructor then skips the removal; after a failed removal the destructor ignores it.
        return false;
    }
}

}  // namespace ZOR::detail
