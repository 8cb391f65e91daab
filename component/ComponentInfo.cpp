/*
 * Answers lookups in a constant table of texts by scanning its rows in order, and derives the
 * registration record from the component's name alone, so that the record stays the same as long
 * as the name does.
 */
#include "component/ComponentInfo.h"

#include <ZOR/ZORUUID.h>

#include <iterator>
#include <string_view>

namespace ZOR::KAM {
namespace {

struct Fact {
    std::string_view key;
    std::string_view value;
};

// Looked up in this order; the first row is the only one the key list leaves out.
constexpr Fact kFacts[] = {
    {"VersionNumbers", "7,0,19,0"},
    {"BuildDate", "03/10/2017"},
    {"BuildTime", "09:28:57"},
    {"KernelMajorVersion", "19"},
    {"KernelMinorVersion", "0"},
    {"Platform", "win32"},
    {"Name", kComponentName},
    {"MajorVersion", kComponentMajorVersion},
    {"MinorVersion", kComponentMinorVersion},
    {"BuildNumber", "0"},
};

std::string keyList() {
    std::string keys;
    // Starting at the second row leaves out VersionNumbers, so that row must stay first.
    for (auto fact = std::begin(kFacts) + 1; fact != std::end(kFacts); ++fact) {
        if (!keys.empty()) keys += ',';
        keys += fact->key;
    }
    return keys;
}

std::string hexOfCharacters(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, since a negative char would index before the digits; 'Z' (0x5a) gives "5a".
    for (const unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0xf];
    }
    return hex;
}

}  // namespace

std::string getComponentInfo(const std::string& key) {
    if (key == "?") {
        static const std::string keys = keyList();
        return keys;
    }
    for (const Fact& fact : kFacts)
        if (fact.key == key) return std::string(fact.value);
    return {};
}

std::string componentRegistrationRecord() {
    std::string identifier = genUUID_19_0(kComponentName).toString();
    std::erase(identifier, '-');
    // For the 15-character name: 32 + 30 + 64 = 126 characters.
    return identifier + hexOfCharacters(kComponentName) + hexOfCharacters(identifier);
}

}  // namespace ZOR::KAM
