// The query of a container's object search: the name and class name sought, and two
// lists that the component leaves empty.
#pragma once

#include <ZOR/ZORAny.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORTypes.h>

namespace ZOR::PersistenceFW::CAEData {

struct DPOQueryRecord {
    ZORUString name;
    ZORUString typeName;
    ZORSequence<ZORUString> strings;
    ZORSequence<ZORAny_19_0> values;
};

}  // namespace ZOR::PersistenceFW::CAEData
