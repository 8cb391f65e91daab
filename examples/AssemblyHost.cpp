// An example host. It loads the component library the way the framework does, starts the
// component's object service over a new in-memory model, and creates an assembly process
// through the published interfaces alone: it gives the process its part name and three load
// events (the host's own stand-ins for objects of another component) with the part name and
// scale factor of each, reads everything back and prints it. It lets go of everything the
// component gave it before it unloads the library.
//
// Usage: quorvel_example [path of the component library]
#include <ZOR/KAM/IKAMAssembleProcessManagerInterface.h>
#include <ZOR/KAM/IKAMObjectServiceInterface.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/ComponentLoader.h"
#include "host/ServiceHost.h"
#include "host/StandInObject.h"
#include "host/StartHost.h"

namespace {

using namespace ZOR;
using namespace ZOR::KAM;

constexpr const char* kComponent = "ZOR.KAM.Quorvel";

struct LoadCase {
    const char16_t* event;
    const char16_t* partName;
    ZORReal64 scaleFactor;
};
constexpr LoadCase kLoads[] = {
    {u"Gravity", u"Fuselage", 1.0},
    {u"CabinPressure", u"Cabin", 0.85},
    {u"EngineThrust", u"Pylon-Left", 1.2},
};

std::string text(const ZORUString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// A framework array that owns a copy of the values.
template <class T>
ZORDynamicArray<T> arrayOf(const std::vector<T>& values) {
    T* data = new T[values.size()];
    std::copy(values.begin(), values.end(), data);
    return ZORDynamicArray<T>(data, values.size(), &deleteElementArray<T>, {});
}

template <class T>
T elementAt(const ZORDynamicArray<T>& array, ZORUInt64 i) {
    return i < array.elementCount() ? array.data()[i] : T{};
}

// Builds the assembly process and prints what it reads back from it.
void describeAssembly(const ZORSmartPointer<IKAMObjectServiceInterface>& objectService,
                      const Host::StartedHost& host) {
    const ZORSmartPointer<IKAMAssembleProcessManagerInterface> manager(
        objectService->getManager(u"Process::AssembleProcess"));
    const ZORSmartPointer<IKAMAssembleProcessInterface> assembly =
        manager->createAssembleProcess(u"WingAssembly", host.model);
    assembly->setPartName(u"Wing");

    // The part names of the load events end to end in one text, with the offset and the
    // length of each in UTF-16 code units.
    ZORSequence<ZORSmartPointer<IKAMLoadEventInterface>> events;
    ZORUString partNames;
    std::vector<ZORInt32> offsets, lengths;
    std::vector<ZORReal64> factors;
    for (const LoadCase& load : kLoads) {
        events.append(Host::StandIn<IKAMLoadEventInterface>::create(load.event, host.model));
        offsets.push_back(partNames.length());
        lengths.push_back(ZORUString(load.partName).length());
        partNames += load.partName;
        factors.push_back(load.scaleFactor);
    }
    assembly->setLoadEvents(events);
    assembly->setLoadScaleFactors(arrayOf(factors));
    assembly->setLoadEventPartNames(partNames);
    assembly->setLoadEventPartNamesOffsets(arrayOf(offsets));
    assembly->setLoadEventPartNamesLengths(arrayOf(lengths));

    // Read back through a second reference, opened by name.
    const ZORSmartPointer<IKAMAssembleProcessInterface> opened =
        manager->openAssembleProcess(u"WingAssembly", host.model);
    std::printf("Assembly process \"%s\" (%s)\n", text(opened->getName()).c_str(),
                opened->getServiceName().c_str());
    std::printf("  part name: %s\n", text(opened->getPartName()).c_str());
    const ZORSequence<ZORSmartPointer<IKAMLoadEventInterface>> readEvents = opened->getLoadEvents();
    const ZORDynamicArray<ZORReal64> readFactors = opened->getLoadScaleFactors();
    const ZORUString readNames = opened->getLoadEventPartNames();
    const ZORDynamicArray<ZORInt32> readOffsets = opened->getLoadEventPartNamesOffsets();
    const ZORDynamicArray<ZORInt32> readLengths = opened->getLoadEventPartNamesLengths();
    std::printf("  %-14s %-12s %s\n", "load event", "part name", "scale factor");
    for (ZORUInt64 i = 0; i < readEvents.length(); ++i) {
        const ZORSmartPointer<IKAMObjectInterface> event(readEvents.at(i));
        const ZORUString partName(readNames, elementAt(readOffsets, i), elementAt(readLengths, i));
        std::printf("  %-14s %-12s %.2f\n", text(event->getName()).c_str(), text(partName).c_str(),
                    elementAt(readFactors, i));
    }
}

int run(const std::string& libraryPath) {
    Host::LoadedComponent component(libraryPath);
    std::printf("Component %s %s.%s (kernel %s.%s), built %s %s\n", component.info("Name").c_str(),
                component.info("MajorVersion").c_str(), component.info("MinorVersion").c_str(),
                component.info("KernelMajorVersion").c_str(),
                component.info("KernelMinorVersion").c_str(), component.info("BuildDate").c_str(),
                component.info("BuildTime").c_str());
    {
        const ZORIService servicesValue = Host::ServiceHost::create();
        Host::ServiceHost& services = *Host::ServiceHost::from(servicesValue);
        Host::StartedHost host = Host::startHost();
        services.publish(Host::KAMCoreService::kServiceName, host.core);
        if (const int answer = component.init(services.publisher()); answer != 0) {
            std::fprintf(stderr, "ZOR_Comp_Init answered %d\n", answer);
            return 1;
        }
        {
            const ZORSmartPointer<IKAMObjectServiceInterface> objectService(
                services.instance(kComponent));
            std::printf("Object service %s with %llu managers\n",
                        objectService->getServiceName().c_str(),
                        static_cast<unsigned long long>(objectService->getManagerNames().length()));
            describeAssembly(objectService, host);
        }
        // Everything the component made is let go: its factory may go, and then the library.
        if (!services.unpublish(kComponent)) {
            std::fprintf(stderr, "the component's object service is still alive\n");
            return 1;
        }
        services.clear();
    }
    const bool unloaded = component.close();
    std::printf("Library %s\n", unloaded ? "unloaded" : "still loaded");
    return unloaded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc > 1 ? argv[1] : QUORVEL_COMPONENT_LIBRARY);
    } catch (const ZORException_19& e) {
        std::fprintf(stderr, "%s\n", e.what().c_str());
        return 1;
    }
}
