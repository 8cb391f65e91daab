// Interface identities: each interface type maps to its dotted name and its UUID.
#pragma once

#include <ZOR/ZORUUID.h>

#include <string_view>

namespace ZOR {

// Specialised once per interface, from InterfaceIdentities.def (or, for interfaces
// defined elsewhere, with ZOR_DEFINE_IDENTITY next to them).
template <class I>
struct InterfaceIdentity;

}  // namespace ZOR

#define ZOR_DEFINE_IDENTITY(NS, TYPE, NAME, W0, W1)   \
    namespace NS {                                    \
    struct TYPE;                                      \
    }                                                 \
    template <>                                       \
    struct ZOR::InterfaceIdentity<::NS::TYPE> {       \
        static constexpr std::string_view name{NAME}; \
        static constexpr ::ZOR::ZORUUID uuid{W0, W1}; \
    };

#define ZOR_IDENTITY(NS, TYPE, NAME, W0, W1) ZOR_DEFINE_IDENTITY(NS, TYPE, NAME, W0, W1)
#include <ZOR/InterfaceIdentities.def>
#undef ZOR_IDENTITY
