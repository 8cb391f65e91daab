// The host's reading of the path forms the object model writes (backslash separators and
// the Windows extended-length prefixes), and the file inquiries over it.
#pragma once

#include <ZOR/ZORResult.h>
#include <ZOR/ZORTypes.h>

#include <filesystem>

namespace ZOR::Host::Paths {

ZORUString convertPath(const ZORUString& path);
ZORUString normalizePath(const ZORUString& path);
bool isAbsolutePath(const ZORUString& path);
// The file-system path that a name of the object model denotes (converted and normalised).
std::filesystem::path toFileSystemPath(const ZORUString& path);

ZORResult_19_0 fileExists(const ZORUString& path, bool& exists);
ZORResult_19_0 getFileSize(const ZORUString& path, ZORUInt64& size);

}  // namespace ZOR::Host::Paths
