// What the host (and the tests) see of the in-memory persistence framework beyond its
// interfaces: making a model, the host's type IDs, and the settings and notes of single
// records that no interface operation reaches. The component never includes this header.
#pragma once

#include <ZOR/PersistenceFW/CAEData/CAEData.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace ZOR::Pfw {

struct ModelSettings {
    ZORUString name;
    ZORUString directory;
    ZORUString fileName;
};

// A new, empty model: its root record, a container, named after the model
// (type "Simulation.Model", class "Simulation::Model").
ZORSmartPointer<PersistenceFW::CAEData::IModelInterface> createModel(const ModelSettings& settings);

// The host's numeric IDs of dotted type names, shared by the records (getTypeID) and the
// host's type registry: a name seen for the first time gets the next ID, from 1, and keeps
// it for the life of the process.
ZORUInt32 typeIdFor(const ZORUString& typeName);
// The name of a type ID; empty when no name has it.
ZORUString typeNameFor(ZORUInt32 typeId);

// Settings of single records; each answers kInvalidArgument for a service that is not a
// record of this framework.
ZORResult_19_0 setWorkingSet(const ZORIService& record, bool inWorkingSet);
// Makes `record` an instance that shows `shown` (a record of the same model): from then on
// it offers IInstanceInterface.
ZORResult_19_0 makeInstance(const ZORIService& record, const ZORIService& shown);

// The backlink notes on a record (source GUID, link key), in the order they were made, and
// the records its dependency links lead to. Empty for a foreign service.
std::vector<std::pair<ZORUUID, ZORUInt64>> backlinksOf(const ZORIService& record);
std::vector<ZORUUID> dependencyLinksOf(const ZORIService& record);
// Whether some thread holds the record's lock (IPersistentObjectInterface::lock). False for a
// foreign service.
bool lockHeld(const ZORIService& record);

// How many records of the model that `record` belongs to still live (deleted ones too, while
// something holds them); 0 for a foreign service.
std::size_t liveRecordsOf(const ZORIService& record);

}  // namespace ZOR::Pfw
