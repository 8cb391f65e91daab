/*
 * Converts between byte strings, ICU strings and numbers. The utf8 flag selects UTF-8 or ICU's
 * default converter for text; the number conversions ignore their flag.
 */
#include <ZOR/ZORException.h>
#include <ZOR/ZORStringUtility.h>

#include <charconv>
#include <climits>
#include <string>

namespace ZOR::StringUtility {

std::string StringUtilityInstance_19_0::stringFromUString(const ZORUString& text, bool utf8) const {
    std::string out;
    if (utf8) return text.toUTF8String(out);
    // Preflight with the default converter (null code page), then convert.
    const int32_t needed = text.extract(0, text.length(), nullptr, 0u, nullptr);
    // Covers empty text and a failed preflight alike: both give an empty string.
    if (needed <= 0) return out;
    // One extra byte leaves room for the terminator ICU writes when it fits; the second resize
    // removes it. For "abc" the size goes 3, 4, 3.
    out.resize(static_cast<std::size_t>(needed) + 1);
    text.extract(0, text.length(), out.data(), static_cast<uint32_t>(out.size()), nullptr);
    out.resize(static_cast<std::size_t>(needed));
    return out;
}

ZORUString StringUtilityInstance_19_0::uStringFromString(const std::string& text, bool utf8) const {
    // ICU lengths are signed 32-bit, so a longer text would turn into a wrong length in the cast
    // below.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        ZORUserException_19 e("StringUtilityInstance_19_0: text too long for a UnicodeString",
                              false);
        e.throwit("ZORException");
    }
    const auto length = static_cast<int32_t>(text.size());
    if (utf8) return ZORUString::fromUTF8(icu::StringPiece(text.data(), length));
    return ZORUString(text.data(), length, nullptr);
}

ZORUString StringUtilityInstance_19_0::ustringFromInt32(const ZORInt32& value, bool) const {
    const std::string digits = std::to_string(value);
    // Digits and the minus sign are invariant characters, so US_INV converts them without a
    // converter.
    return ZORUString(digits.data(), static_cast<int32_t>(digits.size()), US_INV);
}

namespace {

// std::to_chars without a format: the shortest text that reads back, fixed or exponent form,
// whichever is shorter.
template <class T>
std::string shortestText(T value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    // to_chars writes no terminator, so the end pointer sets the length. The template keeps the
    // value's own type: a 32-bit 0.1 gives "0.1", whereas widening it to 64 bits first would give
    // "0.10000000149011612".
    return std::string(text, end);
}

}  // namespace

std::string StringUtilityInstance_19_0::stringFromInt64(const ZORInt64& value, bool) const {
    return shortestText(value);
}

std::string StringUtilityInstance_19_0::stringFromReal32(const ZORReal32& value, bool) const {
    return shortestText(value);
}

std::string StringUtilityInstance_19_0::stringFromReal64(const ZORReal64& value, bool) const {
    return shortestText(value);
}

ZORUString& StringUtilityInstance_19_0::replace(ZORUString& text, const ZORUString& from,
                                                const ZORUString& to) const {
    // An empty search text leaves the string unchanged. The edit is in place, and the returned
    // reference is the caller's own string.
    if (!from.isEmpty()) text.findAndReplace(from, to);
    return text;
}

StringUtilityInstance_19_0& baseStringUtilityInstance_19_0() {
    // Built on the first call; the language makes that initialization thread-safe.
    static StringUtilityInstance_19_0 instance;
    return instance;
}

}  // namespace ZOR::StringUtility
