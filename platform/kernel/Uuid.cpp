/*
 * Converts 128-bit identifiers between two 64-bit halves, raw bytes and the 36-character text
 * form, and derives one from a name by MD5 in the DNS namespace, so one name gives the same UUID
 * in every run.
 */
#include <ZOR/ZORUUID.h>
#include <uuid/uuid.h>

#include <cstdio>

namespace ZOR {

namespace {
// Most significant byte first: b[0] ends in the top eight bits of hi, b[8] in those of lo.
ZORUUID fromBytes(const unsigned char* b) {
    ZORUUID id;
    for (int i = 0; i < 8; ++i) id.hi = (id.hi << 8) | b[i];
    for (int i = 8; i < 16; ++i) id.lo = (id.lo << 8) | b[i];
    return id;
}
}  // namespace

std::string ZORUUID::toString() const {
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", unsigned(hi >> 32),
                  unsigned((hi >> 16) & 0xffff), unsigned(hi & 0xffff), unsigned(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xffffffffffffULL));
    return text;
}

bool ZORUUID::fromString(std::string_view text, ZORUUID* out) {
    if (text.size() != 36) return false;
    unsigned char bytes[16];
    int n = 0;
    for (size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return false;
            ++i;
            continue;
        }
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // Each group between dashes has an even length, so a pair starts at 34 at the latest and i
        // + 1 stays inside the 36 characters.
        const int h = digit(text[i]), l = digit(text[i + 1]);
        if (h < 0 || l < 0 || i + 1 == 8 || i + 1 == 13 || i + 1 == 18 || i + 1 == 23) return false;
        bytes[n++] = static_cast<unsigned char>(h * 16 + l);
        i += 2;
    }
    if (n != 16) return false;
    *out = fromBytes(bytes);
    return true;
}

ZORUUID genUUID_19_0(const std::string& name) {
    uuid_t out;
    uuid_generate_md5(out, *uuid_get_template("dns"), name.data(), name.size());
    return fromBytes(out);
}

}  // namespace ZOR
