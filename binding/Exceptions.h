// The component's four generated exception types. Each derives only from
// ZORUserException_19 and adds one member; the framework makes them through their
// creators (registered by ExceptionRegistration.h) and raises them through throwit.
#pragma once

#include <ZOR/ZORException.h>
#include <ZOR/ZORResult.h>
#include <ZOR/ZORTypes.h>

#include <string>

namespace ZOR::detail {
// The name and creator under which a type is registered.
template <class X>
struct ExceptionTraits;
}  // namespace ZOR::detail

#define ZOR_EXCEPTION_TYPE(NS, TYPE, NAME, MEMBER_TYPE, MEMBER)                         \
    namespace NS {                                                                      \
    struct TYPE : ::ZOR::ZORUserException_19 {                                          \
        MEMBER_TYPE MEMBER{};                                                           \
                                                                                        \
        /* Creators pass true: throwit then frees the object. */                        \
        explicit TYPE(bool heapCreated);                                                \
        /* A copy is never marked as created on the heap. */                            \
        TYPE(const TYPE& other) = default;                                              \
        TYPE& operator=(const TYPE&) = delete;                                          \
        ~TYPE() override;                                                               \
        ::ZOR::ZORTypeCode_19_0 getTypeCode() const override;                           \
        [[noreturn]] void throwit(const std::string& policy) override;                  \
        ::ZOR::ZORUserException_19* clone() const override;                             \
                                                                                        \
      protected:                                                                        \
        /* Raises when the source is of another type. */                                \
        void copyData(const ::ZOR::ZORException_19& source) override;                   \
    };                                                                                  \
    /* A new heap object, owned by the caller. */                                       \
    ::ZOR::ZORException_19* create##TYPE();                                             \
    }                                                                                   \
    template <>                                                                         \
    struct ZOR::detail::ExceptionTraits<::NS::TYPE> {                                   \
        static constexpr const char* typeName = NAME;                                   \
        static constexpr ::ZOR::ZORException_19::Creator creator = &::NS::create##TYPE; \
    };
#include "binding/ExceptionTypes.def"
#undef ZOR_EXCEPTION_TYPE
