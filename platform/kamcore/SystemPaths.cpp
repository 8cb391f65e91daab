#include "SystemPaths.h"

#include <unicode/utf16.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace ZOR::Host::Paths {

namespace {

const ZORUString kExtended(u"\\\\?\\");
const ZORUString kExtendedUnc(u"\\\\?\\UNC\\");
const ZORUString kNetworkRoot(u"//");

std::string utf8(const ZORUString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// A network path starts with exactly two separators; three or more are the root.
bool isNetworkPath(const ZORUString& converted) {
    return converted.startsWith(kNetworkRoot) && (converted.length() == 2 || converted[2] != u'/');
}

// A name that holds U+0000 or an unpaired surrogate has no file-system form of its own: the
// conversion to bytes would cut it at the U+0000 or turn the surrogate into another
// character, and so ask about another file.
bool hasFileSystemForm(const ZORUString& path) {
    const int32_t length = path.length();
    for (int32_t i = 0; i < length; ++i) {
        const UChar unit = path.charAt(i);
        if (unit == 0 || U16_IS_TRAIL(unit)) return false;
        if (U16_IS_LEAD(unit)) {
            if (i + 1 == length || !U16_IS_TRAIL(path.charAt(i + 1))) return false;
            ++i;
        }
    }
    return true;
}

ZORResult_19_0 refusedName(const char* operation, const ZORUString& path) {
    return ZORResult_19_0(EINVAL, std::string(operation) + ": \"" + utf8(path) +
                                      "\": the name holds U+0000 or an unpaired surrogate");
}

ZORResult_19_0 failure(const char* operation, const ZORUString& path, const std::error_code& ec) {
    return ZORResult_19_0(ec.value(),
                          std::string(operation) + ": \"" + utf8(path) + "\": " + ec.message());
}

}  // namespace

ZORUString convertPath(const ZORUString& path) {
    ZORUString out;
    if (path.startsWith(kExtendedUnc))
        out = kNetworkRoot + ZORUString(path, kExtendedUnc.length());
    else if (path.startsWith(kExtended))
        out = ZORUString(path, kExtended.length());
    else
        out = path;
    return out.findAndReplace(u"\\", u"/");
}

ZORUString normalizePath(const ZORUString& path) {
    const ZORUString converted = convertPath(path);
    if (converted.isEmpty()) return converted;
    // Normalising goes through the name's bytes, which such a name has not: it is left as
    // converted, so that the file inquiries still see it and refuse it.
    if (!hasFileSystemForm(converted)) return converted;
    // The file-system library folds a leading "//" into the root; a network path keeps it.
    const bool network = isNetworkPath(converted);
    const std::string text = utf8(network ? ZORUString(converted, 1) : converted);
    const std::string normal = std::filesystem::path(text).lexically_normal().string();
    return ZORUString::fromUTF8(network ? "/" + normal : normal);
}

bool isAbsolutePath(const ZORUString& path) {
    return convertPath(path).startsWith(u"/");
}

std::filesystem::path toFileSystemPath(const ZORUString& path) {
    return std::filesystem::path(utf8(normalizePath(path)));
}

ZORResult_19_0 fileExists(const ZORUString& path, bool& exists) {
    exists = false;
    if (!hasFileSystemForm(path)) return refusedName("fileExists", path);
    std::error_code ec;
    exists = std::filesystem::exists(toFileSystemPath(path), ec);
    if (ec) {
        exists = false;
        return failure("fileExists", path, ec);
    }
    return {};
}

ZORResult_19_0 getFileSize(const ZORUString& path, ZORUInt64& size) {
    size = 0;
    if (!hasFileSystemForm(path)) return refusedName("getFileSize", path);
    std::error_code ec;
    const std::uintmax_t n = std::filesystem::file_size(toFileSystemPath(path), ec);
    size = 0;
    if (ec) return failure("getFileSize", path, ec);
    size = n;
    return {};
}

}  // namespace ZOR::Host::Paths
