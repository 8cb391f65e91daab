// File utilities of the host system. Names are taken in the forms the path utilities
// convert, and converted the same way before they reach the file system. A name that holds
// U+0000 or an unpaired surrogate has no file-system form and is refused with a failed
// result.
#pragma once

#include <ZOR/ZORIServiceInterface.h>
#include <ZOR/ZORResult.h>

namespace ZOR::Util::SystemUtils {

struct ZORIFileUtilsInterface : ZORIServiceInterface {
    // Whether a file or directory of that name exists; a failed inquiry answers a non-zero
    // result with the system's text and leaves `exists` false.
    virtual ZORResult_19_0 fileExists(const ZORUString& path, bool& exists) = 0;
    // The size in bytes of the regular file of that name; any other name answers a non-zero
    // result and leaves `size` 0.
    virtual ZORResult_19_0 getFileSize(const ZORUString& path, ZORUInt64& size) = 0;

  protected:
    ~ZORIFileUtilsInterface() = default;
};

}  // namespace ZOR::Util::SystemUtils
