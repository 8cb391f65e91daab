// What a container is given to create a dynamic persistent object.
#pragma once

#include <ZOR/ZORTypes.h>

namespace ZOR::PersistenceFW::CAEData {

struct DPOCreateRecord {
    // The new record's name; may be empty.
    ZORUString name;
    // The dotted type name ("Process.AssembleProcess"); the record's type ID is the host's
    // ID of this name.
    ZORUString type;
    // The class name ("Process::AssembleProcess"), kept unchanged and answered by
    // getClassName; together with the name it is what a container's search matches.
    ZORUString className;
};

}  // namespace ZOR::PersistenceFW::CAEData
