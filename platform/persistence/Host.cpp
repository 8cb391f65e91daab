/*
 * Gives each record type name a small process-wide number, creates models, and lets callers act on
 * or inspect a record through its service handle. Type numbers and record types sit in one table
 * behind one mutex, which the public functions take before they call idOf. The record functions
 * first turn the service into a Record; when it is none, the two that change a record report a
 * failure, while the queries answer an empty value.
 */
#include <memory>
#include <mutex>
#include <unordered_map>

#include "PfwHost.h"
#include "Record.h"

namespace ZOR::Pfw {

namespace {

struct TypeIds {
    std::mutex mutex;
    std::unordered_map<ZORUString, ZORUInt32, UStringHash> byName;
    std::vector<ZORUString> names;  // names[id - 1]
    // The record types by type name and class name; never removed, so they stay where they
    // are for the records that point at them.
    std::unordered_map<ZORUString, std::vector<std::unique_ptr<RecordType>>, UStringHash> types;
};

// typeIdFor with ids.mutex held.
ZORUInt32 idOf(TypeIds& ids, const ZORUString& typeName) {
    // The 0 is only a placeholder: the number is the length of names after the push, so the first
    // name gets 1, the second 2, and 0 stands for no type.
    auto [it, added] = ids.byName.try_emplace(typeName, 0);
    if (added) {
        ids.names.push_back(typeName);
        it->second = static_cast<ZORUInt32>(ids.names.size());
    }
    return it->second;
}

// Lives for the whole process: records answer their IDs until the very end.
TypeIds& typeIds() {
    static TypeIds* ids = new TypeIds;
    return *ids;
}

// The body's result must be default-constructible: a service that is no record yields an empty
// list, false or 0.
template <class Body>
auto withRecord(const ZORIService& service, Body&& body)
    -> decltype(body(std::declval<Record&>())) {
    Record* record = Record::fromService(service.getService());
    if (!record) return {};
    return body(*record);
}

}  // namespace

ZORUInt32 typeIdFor(const ZORUString& typeName) {
    TypeIds& ids = typeIds();
    std::lock_guard lock(ids.mutex);
    return idOf(ids, typeName);
}

const RecordType& recordType(const ZORUString& typeName, const ZORUString& className) {
    TypeIds& ids = typeIds();
    std::lock_guard lock(ids.mutex);
    auto& ofName = ids.types[typeName];
    for (const auto& type : ofName)
        if (sameText(type->className, className)) return *type;
    // Uses idOf because typeIdFor would lock the mutex already held here. The unique_ptr keeps
    // each RecordType at its address while the vector grows, so the returned reference stays
    // valid.
    ofName.push_back(
        std::make_unique<RecordType>(RecordType{typeName, className, idOf(ids, typeName)}));
    return *ofName.back();
}

ZORUString typeNameFor(ZORUInt32 typeId) {
    TypeIds& ids = typeIds();
    std::lock_guard lock(ids.mutex);
    return typeId >= 1 && typeId <= ids.names.size() ? ids.names[typeId - 1] : ZORUString();
}

ZORSmartPointer<CAE::IModelInterface> createModel(const ModelSettings& settings) {
    auto state = std::make_shared<ModelState>();
    state->name = settings.name;
    state->directory = settings.directory;
    state->fileName = settings.fileName;
    RecordRef root = Record::create(
        state, {RecordKind::Model, settings.name, u"Simulation.Model", u"Simulation::Model"});
    // The shared state keeps only a weak reference, so it does not hold its own root record alive.
    state->root = ZORWeakReference(root->selfService());
    return root->ref<CAE::IModelInterface>();
}

ZORResult_19_0 setWorkingSet(const ZORIService& record, bool inWorkingSet) {
    Record* r = Record::fromService(record.getService());
    if (!r) return failure(CAE::kInvalidArgument, "not a record of this framework");
    r->setWorkingSet(inWorkingSet);
    return {};
}

ZORResult_19_0 makeInstance(const ZORIService& record, const ZORIService& shown) {
    Record* r = Record::fromService(record.getService());
    if (!r) return failure(CAE::kInvalidArgument, "not a record of this framework");
    return r->makeInstance(shown.getService());
}

std::vector<std::pair<ZORUUID, ZORUInt64>> backlinksOf(const ZORIService& record) {
    return withRecord(record, [](Record& r) { return r.backlinkNotes(); });
}

std::vector<ZORUUID> dependencyLinksOf(const ZORIService& record) {
    return withRecord(record, [](Record& r) { return r.dependencyLinks(); });
}

bool lockHeld(const ZORIService& record) {
    return withRecord(record, [](Record& r) { return r.lockHeld(); });
}

std::size_t liveRecordsOf(const ZORIService& record) {
    // The answer is a snapshot: records may join or leave the index as soon as the lock is
    // released.
    return withRecord(record, [](Record& r) {
        ModelState& model = r.model();
        std::lock_guard lock(model.indexLock);
        return model.byGuid.size();
    });
}

}  // namespace ZOR::Pfw
