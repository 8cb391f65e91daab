// The persistence framework's description of a blob: given to a container to create one,
// and answered by the blob. A record whose fileName is empty describes an internal blob
// (its bytes live in the model); any other an external blob, of which the framework keeps
// only the file name.
#pragma once

#include <ZOR/ZORTypes.h>

#include <string>

namespace ZOR::PersistenceFW::CAEData {

struct BlobRecord {
    ZORUString name;
    // Kept and answered unchanged; the framework gives it no meaning.
    ZORUString description;
    // An internal blob answers the number of bytes it holds; an external one the length it
    // was created with.
    ZORUInt64 length = 0;
    // Kept and answered unchanged; the framework gives it no meaning.
    ZORUString location;
    ZORUString fileName;
    // Kept and answered unchanged.
    ZORUInt8 flag = 0;
    std::string version;
};

}  // namespace ZOR::PersistenceFW::CAEData
