// Path utilities of the host system. Paths may come in the Windows forms the object model
// writes: backslashes as separators and the extended-length prefixes "\\?\" (a local path)
// and "\\?\UNC\" (a network path); the utilities map them to their POSIX meaning.
#pragma once

#include <ZOR/ZORIServiceInterface.h>

namespace ZOR::Util::SystemUtils {

struct ZORIPathUtilsInterface : ZORIServiceInterface {
    // True when the path, converted, names a place from the root ("/..." or a network path).
    virtual bool isAbsolutePath(const ZORUString& path) = 0;
    // The path in POSIX form: "\\?\UNC\server\share\x" becomes "//server/share/x", "\\?\p"
    // becomes p, and every backslash a slash.
    virtual ZORUString convertPath(const ZORUString& path) = 0;
    // The converted path with "." and ".." parts and repeated separators folded away; a
    // network path keeps its two leading slashes.
    virtual ZORUString normalizePath(const ZORUString& path) = 0;

  protected:
    ~ZORIPathUtilsInterface() = default;
};

}  // namespace ZOR::Util::SystemUtils
