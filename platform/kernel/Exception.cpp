#include <ZOR/ZORException.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <mutex>

#include "KernelHost.h"

namespace ZOR {
namespace {

struct CreatorRegistry {
    // Guards both lists. It is not recursive, so no creator may be called while it is held.
    std::mutex mutex;
    std::vector<Kernel::CreatorEvent> events;
    std::vector<std::pair<std::string, ZORException_19::Creator>> standing;

    bool stands(const std::string& typeName, ZORException_19::Creator creator) const {
        return std::any_of(standing.begin(), standing.end(), [&](const auto& s) {
            return s.second == creator && s.first == typeName;
        });
    }
    // The events of every pair that stands nowhere: its registrations have all been undone,
    // and a library that made them may be gone, so without this the log would grow by a whole
    // load and unload each time one is loaded again.
    void forgetUndone() {
        std::erase_if(
            events, [&](const Kernel::CreatorEvent& e) { return !stands(e.typeName, e.creator); });
    }
};

// Lives for the whole process: components unregister during their own teardown.
CreatorRegistry& creators() {
    static CreatorRegistry* r = new CreatorRegistry;
    return *r;
}

std::atomic<ZORInt32> g_policyResult{0};
std::atomic<int> g_policyCalls{0};
std::atomic<bool> g_refuseRegistrations{false};
std::atomic<bool> g_refuseRemovals{false};

// Runs before the registry's lock is taken, so a refused call leaves neither an event nor a
// change. The throw itself counts as a policy call.
void refuseIf(const std::atomic<bool>& refuse, const char* what) {
    if (!refuse.load()) return;
    ZORUserException_19 e(std::string("exception registry refused the ") + what, false);
    e.throwit("ZORException");
}

}  // namespace

ZORException_19::ZORException_19(ZORInt32 code, std::string message, bool heapCreated)
    : m_heapCreated(heapCreated), m_code(code), m_message(std::move(message)) {}

// A copy is never the heap object that throwit may free.
ZORException_19::ZORException_19(const ZORException_19& other)
    : m_heapCreated(false),
      m_code(other.m_code),
      m_message(other.m_message),
      m_thrown(other.m_thrown) {}

ZORException_19::~ZORException_19() = default;

std::string ZORException_19::what() const {
    return m_message;
}

ZORTypeCode_19_0 ZORException_19::getTypeCode() const {
    return {};
}

void ZORException_19::throwit(const std::string& policy) {
    // The policy's result does not stop the throw. setThrow has to come first because the thrown
    // object is copied from this one, m_thrown included.
    applyErrorPolicy(policy);
    setThrow();
    throw *this;
}

ZORResult_19_0 ZORException_19::log(bool, int) const {
    std::cerr << "ZORException " << m_code << ": " << m_message << std::endl;
    return {};
}

ZORException_19* ZORException_19::clone() const {
    return new ZORException_19(*this);
}

// m_heapCreated stays the target's own, since it tells how that object was made.
void ZORException_19::copyData(const ZORException_19& source) {
    m_code = source.m_code;
    m_message = source.m_message;
    m_thrown = source.m_thrown;
}

// The policy name is ignored. A set code of 0 gives a default result, while 5 gives a result with
// code 5 and the fixed text.
ZORResult_19_0 ZORException_19::applyErrorPolicy(const std::string&) const {
    g_policyCalls.fetch_add(1);
    const ZORInt32 code = g_policyResult.load();
    return code == 0 ? ZORResult_19_0() : ZORResult_19_0(code, "error policy failed");
}

void ZORException_19::registerCreator(std::string typeName, Creator creator) {
    refuseIf(g_refuseRegistrations, "registration");
    CreatorRegistry& r = creators();
    std::lock_guard lock(r.mutex);
    if (!r.stands(typeName, creator)) r.forgetUndone();
    r.events.push_back({true, typeName, creator});
    r.standing.emplace_back(std::move(typeName), creator);
}

void ZORException_19::unregisterCreator(std::string typeName, Creator creator) {
    refuseIf(g_refuseRemovals, "removal");
    CreatorRegistry& r = creators();
    std::lock_guard lock(r.mutex);
    r.events.push_back({false, typeName, creator});
    // Searching from the back removes the newest of equal registrations. next(it).base() is the
    // forward position of the matched element: in A, B, A the match for A is index 2, and index 2
    // is erased. Without a match only the event remains.
    auto it = std::find(r.standing.rbegin(), r.standing.rend(), std::make_pair(typeName, creator));
    if (it != r.standing.rend()) r.standing.erase(std::next(it).base());
}

ZORException_19* ZORException_19::createByTypeName(const std::string& typeName) {
    Creator creator = nullptr;
    {
        CreatorRegistry& r = creators();
        std::lock_guard lock(r.mutex);
        for (auto it = r.standing.rbegin(); it != r.standing.rend(); ++it)
            if (it->first == typeName) {
                creator = it->second;
                break;
            }
    }
    // Called after the lock is released, so a creator may itself use the registry. An unknown name
    // gives null.
    return creator ? creator() : nullptr;
}

ZORSystemException_19::ZORSystemException_19(ZORInt32 code, std::string message, bool heapCreated)
    : ZORException_19(code, std::move(message), heapCreated) {}
ZORSystemException_19::~ZORSystemException_19() = default;
ZORTypeCode_19_0 ZORSystemException_19::getTypeCode() const {
    return getCachedTypeCode_19_0(std::string("ZOR.ZORSystemException"), false);
}
// throw *this copies by static type, so each class needs its own override: the inherited one would
// throw a plain ZORException_19 and lose the derived type.
void ZORSystemException_19::throwit(const std::string& policy) {
    applyErrorPolicy(policy);
    setThrow();
    throw *this;
}
ZORException_19* ZORSystemException_19::clone() const {
    return new ZORSystemException_19(*this);
}

ZORUserException_19::ZORUserException_19(bool heapCreated) : ZORException_19(0, {}, heapCreated) {}
ZORUserException_19::ZORUserException_19(std::string message, bool heapCreated)
    : ZORException_19(0, std::move(message), heapCreated) {}
ZORUserException_19::~ZORUserException_19() = default;
ZORTypeCode_19_0 ZORUserException_19::getTypeCode() const {
    return getCachedTypeCode_19_0(std::string("ZOR.ZORUserException"), false);
}
void ZORUserException_19::throwit(const std::string& policy) {
    applyErrorPolicy(policy);
    setThrow();
    throw *this;
}
ZORUserException_19* ZORUserException_19::clone() const {
    return new ZORUserException_19(*this);
}
void ZORUserException_19::copyData(const ZORException_19& source) {
    ZORException_19::copyData(source);
}

namespace Kernel {
void setErrorPolicyResult(ZORInt32 code) {
    g_policyResult.store(code);
}
int errorPolicyCalls() {
    return g_policyCalls.load();
}
std::vector<CreatorEvent> creatorEvents() {
    CreatorRegistry& r = creators();
    std::lock_guard lock(r.mutex);
    return r.events;
}
void refuseCreatorRegistry(bool registrations, bool removals) {
    g_refuseRegistrations.store(registrations);
    g_refuseRemovals.store(removals);
}
void clearCreatorEvents() {
    CreatorRegistry& r = creators();
    std::lock_guard lock(r.mutex);
    r.events.clear();
}
CreatorRegistryHeld creatorRegistryHeld() {
    CreatorRegistry& r = creators();
    std::lock_guard lock(r.mutex);
    const std::size_t inPlace = std::string().capacity();
    auto nameBytes = [&](const std::string& name) {
        return name.capacity() > inPlace ? name.capacity() + 1 : 0;
    };
    std::size_t bytes = r.events.capacity() * sizeof(CreatorEvent) +
                        r.standing.capacity() * sizeof(decltype(r.standing)::value_type);
    for (const auto& e : r.events) bytes += nameBytes(e.typeName);
    for (const auto& s : r.standing) bytes += nameBytes(s.first);
    return {r.events.size(), r.standing.size(), bytes};
}
int creatorRegistrations(const std::string& typeName) {
    CreatorRegistry& r = creators();
    std::lock_guard lock(r.mutex);
    return static_cast<int>(std::count_if(r.standing.begin(), r.standing.end(),
                                          [&](const auto& p) { return p.first == typeName; }));
}
}  // namespace Kernel

}  // namespace ZOR
