// What a host (and the tests) see of the kernel stand-in beyond the framework's own
// interfaces: type registration and the seams that tests use to observe and steer the
// kernel. The component never includes this header.
#pragma once

#include <ZOR/ZORException.h>
#include <ZOR/ZORTypeCode.h>

#include <string>
#include <vector>

namespace ZOR {
class ZORFactory_19_0;
class ZORIService;
class ZORServiceAggregates_19_0;
}  // namespace ZOR

namespace ZOR::Kernel {

// The factory base behind a factory's service value, for the host to read the factory's
// properties; null for any other service.
ZORFactory_19_0* factoryBehind(const ZORIService& factory);
// Whether a factory of the shared library that `code` lies in (any address in it, one of its
// entry points say) still lives: its registration, or a service object made in one of its
// instances, still holds it, and the library's code still runs for them.
bool factoryLivesIn(const void* code);

// Makes a type known under its dotted name (UUID: the name's version-3 UUID). The
// content name names the element type of a sequence or array kind, or is empty.
// Registering a known name again changes nothing.
void registerType(const std::string& name, ZORInt32 kind, const std::string& contentName = {},
                  bool dynamicArray = false);
// Makes a type known under its dotted name whose description's self-test answers false, as
// a kernel hands out a type it holds but cannot describe. A known name changes nothing.
void registerInvalidType(const std::string& name);

// The type of variable-length arrays of that element type, "<element name>DynamicArray"
// (kind 28, dynamic), known from load for the kernel's own types and every interface
// identity, registered on first use for others. Empty for an empty element type.
ZORTypeCode_19_0 dynamicArrayTypeOf(const ZORTypeCode_19_0& element);

// Reference count of the description behind a handle (the kernel's registry holds one).
int referenceCount(const ZORTypeCode_19_0& tc);
// How often getCachedTypeCodeInit_19_0 has been called.
int cachedTypeCodeInitCalls();
// While blocked, the kernel answers the UUID with no description (init and lookups).
void blockType(const ZORUUID& uuid, bool blocked);
// A description whose self-test answers false (not registered under any name).
ZORTypeCode_19_0 invalidTypeCode(const std::string& name);

// The context that setAggregationContext last gave an object's aggregation support.
std::string aggregationContext(ZORServiceAggregates_19_0& support);

// Reference count of a result's detail data; 0 when it has none.
int referenceCount(const ZORResult_19_0& result);

// The error policy's answer and how often it ran.
void setErrorPolicyResult(ZORInt32 code);
int errorPolicyCalls();

// The exception registry as a log of calls, in order. A registration of a pair (type name and
// creator) that no longer stands anywhere begins afresh: the log forgets every event of the
// pairs that stand nowhere then, all of them undone (an unloaded library's, say), so that
// loading and unloading a library again and again keeps only its latest load and unload.
struct CreatorEvent {
    bool registered;
    std::string typeName;
    ZORException_19::Creator creator;
};
std::vector<CreatorEvent> creatorEvents();
void clearCreatorEvents();
// What the registry holds: its log's events and its standing registrations, and the bytes
// they take (their slots and the storage of their names).
struct CreatorRegistryHeld {
    std::size_t events;
    std::size_t standing;
    std::size_t bytes;
};
CreatorRegistryHeld creatorRegistryHeld();
// While set, registerCreator (or unregisterCreator) raises and records nothing.
void refuseCreatorRegistry(bool registrations, bool removals);
// Standing registrations of a type name.
int creatorRegistrations(const std::string& typeName);

// Blocks of sequences and arrays handed out and given back so far.
struct BlockCounts {
    long sequenceAllocations;
    long sequenceFrees;
    long arrayAllocations;
    long arrayFrees;
};
BlockCounts blockCounts();
// The next `count` block allocations (sequence or array) yield no memory.
void refuseBlockAllocations(int count);

}  // namespace ZOR::Kernel
