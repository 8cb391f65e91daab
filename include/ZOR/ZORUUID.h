// A 128-bit identifier of an interface, a type, a factory or a key.
#pragma once

#include <ZOR/ZORTypes.h>

#include <compare>
#include <string>
#include <string_view>

namespace ZOR {

// Held as two words, the most significant half first (at the lower address).
struct ZORUUID {
    ZORUInt64 hi = 0;
    ZORUInt64 lo = 0;

    friend constexpr bool operator==(const ZORUUID&, const ZORUUID&) = default;
    // Ordered by the first word as an unsigned number, then by the second.
    friend constexpr std::strong_ordering operator<=>(const ZORUUID& a, const ZORUUID& b) {
        if (auto c = a.hi <=> b.hi; c != 0) return c;
        return a.lo <=> b.lo;
    }

    // Lower-case 8-4-4-4-12 text, leading zeros written.
    std::string toString() const;
    // Parses the 8-4-4-4-12 text form; answers false (and leaves *out alone) on bad text.
    static bool fromString(std::string_view text, ZORUUID* out);
};

// The kernel's name-to-UUID function: the RFC 4122 version-3 (DNS namespace) UUID of the text.
ZORUUID genUUID_19_0(const std::string& name);

}  // namespace ZOR
