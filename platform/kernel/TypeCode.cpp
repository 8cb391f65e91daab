/*
 * Keeps one table of type descriptions keyed by the UUID computed from a type's name, and hands
 * out counted handles to them. The table fills itself with the kernel's own types on first use,
 * and registration adds more later. Lookups by name, by UUID or through a caller's cached slot all
 * end in the same locked search, which adds a reference for the handle to take over. One mutex
 * guards the table and the set of blocked UUIDs, while reference counts and cached slots are
 * atomic and need no lock.
 */
#include <ZOR/InterfaceIdentity.h>
#include <ZOR/ZORTypeCode.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "KernelHost.h"

namespace ZOR {
namespace {

// The units library's sequence of unit values and the persistence framework's own keep their
// names and UUIDs, yet hold the same elements in the same layout: each type answers equal to
// the other, so that a value under either name can be read as the other. No other pair does.
bool areFloatValueSequences(const ZORUUID& a, const ZORUUID& b) {
    static const ZORUUID units = genUUID_19_0("ZOR.Util.Units.FloatValueSequence");
    static const ZORUUID persistence = genUUID_19_0("ZOR.PersistenceFW.CAEData.FloatValueSequence");
    return (a == units && b == persistence) || (a == persistence && b == units);
}

const std::string kDynamicArraySuffix = "DynamicArray";

class Description final : public ZORTypeDescription {
  public:
    // m_uuid is computed from the member m_name, because the parameter has been moved from by
    // then. Members are initialised in declaration order, so m_name must stay declared before
    // m_uuid.
    Description(std::string name, ZORInt32 kind, const Description* content, bool dynamicArray,
                bool valid)
        : m_name(std::move(name)),
          m_kind(kind),
          m_uuid(genUUID_19_0(m_name)),
          m_content(content),
          m_dynamicArray(dynamicArray),
          m_valid(valid) {}

    bool isValid() const override { return m_valid; }
    std::string getName() const override { return m_name; }
    // Only UUIDs are compared, not kind, content or validity: an invalid description equals a
    // registered one of the same name.
    bool equal(const ZORTypeCode_19_0& other) const override {
        if (other.get() == this) return true;
        if (!other.get()) return false;
        const ZORUUID theirs = other->getUUID();
        return theirs == m_uuid || areFloatValueSequences(m_uuid, theirs);
    }
    void addReference() const override { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void releaseReference() const override {
        // fetch_sub returns the count before the subtraction, so with two references the calls see
        // 2 and then 1, and the second deletes. The acquire-release order makes the other holders'
        // earlier writes visible to the deleting thread.
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    ZORInt32 getKind() const override { return m_kind; }
    ZORTypeCode_19_0 getContentType() const override { return ZORTypeCode_19_0::share(m_content); }
    bool isDynamicArray() const override { return m_dynamicArray; }
    ZORUUID getUUID() const override { return m_uuid; }

    int count() const { return m_refs.load(); }

  private:
    std::string m_name;
    ZORInt32 m_kind;
    ZORUUID m_uuid;
    // Borrowed, not counted: it points at a registry entry, whose own reference is never given
    // back.
    const Description* m_content;
    bool m_dynamicArray;
    bool m_valid;
    // Starts at 1 for the creator. For a registered type that one belongs to the registry, so a
    // single outside handle makes the count 2.
    mutable std::atomic<int> m_refs{1};
};

// The registry lives for the whole process: components' caches release their handles
// during their own teardown, which may come after the kernel's statics would end.
struct Registry {
    std::mutex mutex;
    std::map<ZORUUID, Description*> byUUID;
    // Hides types from find() without removing their entries, so unblocking brings back the same
    // description.
    std::set<ZORUUID> blocked;
    std::atomic<int> initCalls{0};

    // Takes no lock itself: the caller must hold the mutex, except in the constructor, where no
    // other thread can reach the registry yet. The first registration of a name wins, and a later
    // one gets the existing entry, whatever kind or content it asks for.
    Description* add(const std::string& name, ZORInt32 kind, const std::string& contentName,
                     bool dynamicArray) {
        const ZORUUID id = genUUID_19_0(name);
        if (auto it = byUUID.find(id); it != byUUID.end()) return it->second;
        const Description* content = nullptr;
        if (!contentName.empty()) {
            auto c = byUUID.find(genUUID_19_0(contentName));
            // An element type not yet known is entered as a plain struct, and that kind then
            // stays. Elements of another kind must therefore be added before their containers.
            content = c == byUUID.end() ? add(contentName, tk_struct, {}, false) : c->second;
        }
        auto* d = new Description(name, kind, content, dynamicArray, true);
        byUUID.emplace(id, d);
        return d;
    }

    // Arrays of every element type the kernel lays out are known from the start, so that
    // bytes exported by an earlier run import in any later one.
    Description* addArrayOf(const std::string& element) {
        return add(element + kDynamicArraySuffix, tk_array, element, true);
    }

    Registry() {
        static const struct {
            const char* name;
            ZORInt32 kind;
        } scalars[] = {{"ZOR.ZORInt8", tk_int8},     {"ZOR.ZORUInt8", tk_uint8},
                       {"ZOR.ZORInt16", tk_int16},   {"ZOR.ZORUInt16", tk_uint16},
                       {"ZOR.ZORInt32", tk_int32},   {"ZOR.ZORUInt32", tk_uint32},
                       {"ZOR.ZORInt64", tk_int64},   {"ZOR.ZORUInt64", tk_uint64},
                       {"ZOR.ZORReal32", tk_real32}, {"ZOR.ZORReal64", tk_real64},
                       {"ZOR.ZORBool", tk_bool},     {"ZOR.ZORUString", tk_string}};
        for (const auto& s : scalars) {
            // The scalar goes first, so that its sequence and its array find it with its own kind.
            add(s.name, s.kind, {}, false);
            add(std::string(s.name) + "Sequence", tk_sequence, s.name, false);
            addArrayOf(s.name);
        }
        add("ZOR.ZORResult", tk_struct, {}, false);
        add("ZOR.ZORIService", tk_interface, {}, false);
        add("ZOR.ZORSystemException", tk_exception, {}, false);
        add("ZOR.ZORUserException", tk_exception, {}, false);
        add("ZOR.Util.Units.FloatValue", tk_struct, {}, false);
        add("ZOR.Util.Units.FloatValueSequence", tk_sequence, "ZOR.Util.Units.FloatValue", false);
        add("ZOR.PersistenceFW.CAEData.FloatValueSequence", tk_sequence,
            "ZOR.Util.Units.FloatValue", false);
        addArrayOf("ZOR.Util.Units.FloatValue");
#define ZOR_IDENTITY(NS, TYPE, NAME, W0, W1) \
    add(NAME, tk_interface, {}, false);      \
    addArrayOf(NAME);
#include <ZOR/InterfaceIdentities.def>
#undef ZOR_IDENTITY
#define ZOR_SEQUENCE_IDENTITY(NS, ELEMENT, NAME, W0, W1) \
    add(NAME, tk_sequence, std::string(InterfaceIdentity<::NS::ELEMENT>::name), false);
#include <ZOR/SequenceIdentities.def>
#undef ZOR_SEQUENCE_IDENTITY
        for (const char* e :
             {"ZOR.KAM.DependencyManagerException", "ZOR.Util.SystemUtils.FileNoAccessException",
              "ZOR.Util.SystemUtils.IncompatiblePathsException",
              "ZOR.Services.TypeRegistry.TypeRegistryException"})
            add(e, tk_exception, {}, false);
    }

    // A new reference to the description of id, or null.
    const Description* find(const ZORUUID& id) {
        // The mutex is not recursive, so a caller already holding it must not come here. The
        // reference is added before the lock is let go.
        std::lock_guard lock(mutex);
        if (blocked.count(id)) return nullptr;
        auto it = byUUID.find(id);
        if (it == byUUID.end()) return nullptr;
        it->second->addReference();
        return it->second;
    }
};

Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

ZORTypeCode_19_0 builtin(const char* name) {
    return ZORTypeCode_19_0::adopt(registry().find(genUUID_19_0(name)));
}

}  // namespace

#define ZOR_DEFINE_KERNEL_TC_GETTER(name)        \
    ZORTypeCode_19_0 getTC_ZOR_##name##_19_0() { \
        return builtin("ZOR." #name);            \
    }
ZOR_KERNEL_BUILTIN_TYPES(ZOR_DEFINE_KERNEL_TC_GETTER)
#undef ZOR_DEFINE_KERNEL_TC_GETTER

void getCachedTypeCodeInit_19_0(ZORUInt64 hi, ZORUInt64 lo, ZORTypeCode_19_0& slot) {
    Registry& r = registry();
    r.initCalls.fetch_add(1);
    const ZORTypeDescription* found = r.find(ZORUUID{hi, lo});
    if (!found) return;
    const ZORTypeDescription* expected = nullptr;
    if (!std::atomic_ref<const ZORTypeDescription*>(*slot.slot())
             .compare_exchange_strong(expected, found, std::memory_order_acq_rel)) {
        found->releaseReference();  // another thread filled the slot first
    }
}

// Returns the pointer without adding a reference; the slot keeps its own. The acquire load pairs
// with the exchange that filled the slot, so the description is seen fully built.
const ZORTypeDescription* loadTypeCodeSlot_19_0(ZORTypeCode_19_0& slot) {
    return std::atomic_ref<const ZORTypeDescription*>(*slot.slot()).load(std::memory_order_acquire);
}

ZORTypeCode_19_0 getCachedTypeCode_19_0(const ZORUUID& uuid, bool) {
    return ZORTypeCode_19_0::adopt(registry().find(uuid));
}

ZORTypeCode_19_0 getCachedTypeCode_19_0(const std::string& typeName, bool) {
    return ZORTypeCode_19_0::adopt(registry().find(genUUID_19_0(typeName)));
}

namespace Kernel {

void registerType(const std::string& name, ZORInt32 kind, const std::string& contentName,
                  bool dynamicArray) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.add(name, kind, contentName, dynamicArray);
}

// A name already registered keeps its entry, valid or not. Otherwise lookups of it give a handle
// that is not null but answers false to isValid(), unlike an unknown name, which gives null.
void registerInvalidType(const std::string& name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const ZORUUID id = genUUID_19_0(name);
    if (!r.byUUID.contains(id))
        r.byUUID.emplace(id, new Description(name, tk_null, nullptr, false, false));
}

// For ZOR.ZORInt32 this finds ZOR.ZORInt32DynamicArray, adding it if missing. The reference added
// before adopt() belongs to the new handle; without it, the handle's release would use up the
// registry's own.
ZORTypeCode_19_0 dynamicArrayTypeOf(const ZORTypeCode_19_0& element) {
    if (!element) return {};
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    Description* array = r.addArrayOf(element->getName());
    array->addReference();
    return ZORTypeCode_19_0::adopt(array);
}

int referenceCount(const ZORTypeCode_19_0& tc) {
    return tc ? static_cast<const Description*>(tc.get())->count() : 0;
}

int cachedTypeCodeInitCalls() {
    return registry().initCalls.load();
}

// Affects later lookups only: handles and filled slots keep what they hold.
void blockType(const ZORUUID& uuid, bool blocked) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (blocked)
        r.blocked.insert(uuid);
    else
        r.blocked.erase(uuid);
}

// Never enters the registry: each call makes a new description whose initial reference passes to
// the handle, so it is deleted with its last holder.
ZORTypeCode_19_0 invalidTypeCode(const std::string& name) {
    return ZORTypeCode_19_0::adopt(new Description(name, tk_null, nullptr, false, false));
}

}  // namespace Kernel
}  // namespace ZOR
