// The component as a host meets it: its shared library loaded by path, entered through its
// three exported functions, its object service started through the registered factory over
// an in-memory model, and worked with through the published interfaces alone; then every
// reference let go and the library unloaded. Nothing here links the component's code.
#include <ZOR/KAM/IKAMAssembleProcessManagerInterface.h>
#include <ZOR/KAM/IKAMObjectServiceInterface.h>
#include <ZOR/KAM/IKAMProcessChangeEntryInterface.h>
#include <ZOR/ZORFactory_19_0.h>
#include <ZOR/ZORWeakReference.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "HostHooks.h"
#include "library/ComponentLibraryFixture.h"
#include "platform/host/StandInObject.h"
#include "platform/kernel/KernelHost.h"
#include "support/CoreWeakService.h"
#include "support/PfwArrays.h"
#include "support/RaisedText.h"

namespace ZOR::Test {
namespace {

using namespace ZOR::KAM;

using Manager = ZORSmartPointer<IKAMObjectManagerInterface>;
using AssembleManager = ZORSmartPointer<IKAMAssembleProcessManagerInterface>;
using Assemble = ZORSmartPointer<IKAMAssembleProcessInterface>;
using LoadEvent = ZORSmartPointer<IKAMLoadEventInterface>;

// The conversion fills an out-parameter, so this wrapper lets the text be compared with a plain
// literal inside one expectation and printed readably when it differs.
std::string utf8(const ZORUString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Writes two lower-case hex digits per byte, the high half first: "ZOR" has the bytes 5a, 4f and
// 52 and becomes "5a4f52". The loop variable is an unsigned char because a signed byte above 0x7f
// would turn negative and index outside the digit table.
std::string hexOfCharacters(const std::string& text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : text) hex += {kDigits[c >> 4], kDigits[c & 0xf]};
    return hex;
}

// The sixteen type names in the order in which the object service makes their managers.
const std::vector<std::string> kCreationOrder = {
    "Process::AssembleProcess",
    "Process::FrequencyResponseProcess",
    "Process::GenerateProcess",
    "Process::GlobalProcessData",
    "Process::LinearStaticsProcess",
    "Process::HLQSolverProcess",
    "Process::ModesProcess",
    "Process::TRXRecoverProcess",
    "Process::TRXSolveBucklingProcess",
    "Process::TRXSolveFrequencyResponseProcess",
    "Process::TRXSolveLinearStaticsProcess",
    "Process::TRXSolveModesProcess",
    "Process::TRXSolveTransientResponseProcess",
    "Process::ProgressBar",
    "Process::ResultControls",
    "Process::TransientResponseProcess",
};

// The registration examined here is the one that the fixture's SetUp made through init; the test
// itself enters nothing and starts no object service.
TEST_F(ComponentLibraryTest, InitRegistersTheFactoryUnderTheComponentsNameAndVersions) {
    const auto registrations = services.registrations();
    ASSERT_EQ(registrations.size(), 1u);
    // This reference points into the local list above it, so that list has to stay in scope for as
    // long as the registration is read.
    const Host::Registration& r = registrations.front();
    EXPECT_EQ(r.name, "ZOR.KAM.Quorvel");
    EXPECT_EQ(r.majorVersion, "7");
    EXPECT_EQ(r.minorVersion, "0");
    EXPECT_TRUE(r.flag);
    // The component's identifier: the version-3 (DNS) UUID of its name.
    const std::string identifier = "e2c4bf57f9eb3bf9bd9f3dbf0bcad586";
    // The record is three parts without separators: the 32 characters of the identifier as they
    // stand, the 15 characters of the name as 30 hex digits, and the identifier's characters once
    // more as 64 hex digits, 126 characters in all. In the last part the leading "e2" therefore
    // reads "6532".
    EXPECT_EQ(r.record,
              identifier + hexOfCharacters("ZOR.KAM.Quorvel") + hexOfCharacters(identifier));
    EXPECT_EQ(r.factory->getServiceName(), "ZOR.KAM.Quorvel:QuorvelFactory");

    ZORFactory_19_0* factory = Kernel::factoryBehind(r.factory);
    ASSERT_NE(factory, nullptr);
    // The factory answers only its two version keys, and only in their exact case; anything else
    // yields an empty text instead of an error. BuildNumber is among the empty ones here, although
    // the library's info function answers "0" for the same key.
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"MajorVersion", "7"},
                                                          {"MinorVersion", "0"},
                                                          {"BuildNumber", ""},
                                                          {"majorversion", ""},
                                                          {"", ""}})
        EXPECT_EQ(factory->getFactoryProperty(key), value) << key;
}

// VersionNumbers joins the component's 7 and 0 with the kernel's 19 and 0. It is answered when
// asked for, yet the list returned for "?" does not name it. A key in another case or with a
// trailing space gets an empty text, so keys are matched without trimming or folding.
TEST_F(ComponentLibraryTest, InfoAnswersEachKeyWholeAndCaseSensitively) {
    const std::vector<std::pair<std::string, std::string>> answers = {
        {"VersionNumbers", "7,0,19,0"},
        {"BuildDate", "03/10/2017"},
        {"BuildTime", "09:28:57"},
        {"KernelMajorVersion", "19"},
        {"KernelMinorVersion", "0"},
        {"Platform", "win32"},
        {"Name", "ZOR.KAM.Quorvel"},
        {"MajorVersion", "7"},
        {"MinorVersion", "0"},
        {"BuildNumber", "0"},
        {"?",
         "BuildDate,BuildTime,KernelMajorVersion,KernelMinorVersion,Platform,Name,MajorVersion,"
         "MinorVersion,BuildNumber"},
        {"versionnumbers", ""},
        {"NAME", ""},
        {"Name ", ""},
        {"", ""},
    };
    for (const auto& [key, value] : answers) EXPECT_EQ(library.info(key), value) << key;
}

// The copy shares the table's storage, so the component must give the table other storage instead
// of clearing the shared block in place; otherwise the copy would lose its two entries as well.
TEST_F(ComponentLibraryTest, TheVersionTableIsEmptiedWhileASequenceThatSharedItKeepsItsEntries) {
    ZORSequence<std::string> table;
    table.append("ZOR.KAM.Other:1");
    table.append("ZOR.KAM.Other:2");
    const ZORSequence<std::string> shared = table;
    library.serviceVersionTable(table);
    EXPECT_EQ(table.length(), 0u);
    ASSERT_EQ(shared.length(), 2u);
    EXPECT_EQ(shared.at(1), "ZOR.KAM.Other:2");

    // The same call on a sequence that nobody shares has to end equally empty, though here there
    // is no other holder whose entries need keeping.
    ZORSequence<std::string> alone;
    alone.append("x");
    library.serviceVersionTable(alone);
    EXPECT_EQ(alone.length(), 0u);
}

TEST_F(ComponentLibraryTest, AFailureInAnEntryPointIsAnsweredNotRaised) {
    // A second registration under the component's name is refused: the framework's code, and
    // the first registration goes on serving.
    EXPECT_EQ(library.init(services.publisher()), Kernel::kRegistrationRefused);
    // The refused call must neither add a second entry nor disturb the first, which the start on
    // the next line then proves by still producing an object service.
    EXPECT_EQ(services.registrations().size(), 1u);
    EXPECT_EQ(start()->getServiceName(), "ZOR.KAM.Quorvel:Quorvel");

    // No memory for a shared table's fresh storage: the table is left empty all the same.
    ZORSequence<std::string> table;
    table.append("ZOR.KAM.Other:1");
    const ZORSequence<std::string> shared = table;
    // The refusal is armed only after the table and its copy are filled, and lifted straight after
    // the call, so that the component's own allocation is the one that meets it.
    Kernel::refuseBlockAllocations(1);
    library.serviceVersionTable(table);
    Kernel::refuseBlockAllocations(0);
    EXPECT_EQ(table.length(), 0u);
    EXPECT_EQ(shared.length(), 1u);
}

TEST_F(ComponentLibraryTest, TheStartLooksUpTheCoreOnceAndRegistersTheSixteenManagers) {
    const ObjectService service = start();
    EXPECT_EQ(service->getServiceName(), "ZOR.KAM.Quorvel:Quorvel");

    // One lookup is the total since the fixture was set up, so init made none and the sixteen
    // managers share what the start looked up.
    const auto lookups = services.lookups();
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].name, "ZOR.KAM.KAMCore");
    EXPECT_TRUE(lookups[0].withProperties);
    EXPECT_EQ(lookups[0].properties, "#=ZOR_KAM_Quorvel_7_0_ServiceTable");

    std::vector<std::string> names;
    for (const ZORUString& name : service->getManagerNames()) names.push_back(utf8(name));
    // The service lists its managers in byte order of their names, not in creation order:
    // ProgressBar moves ahead of the TRX types, and TransientResponseProcess comes after them
    // because upper-case R sorts before lower-case r.
    std::vector<std::string> sorted = kCreationOrder;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);

    // Instance numbers grow in the order in which the managers were made.
    std::vector<std::pair<ZORInt64, std::string>> made;
    for (const std::string& typeName : kCreationOrder) {
        const Manager manager = service->getManager(ZORUString::fromUTF8(typeName));
        ASSERT_TRUE(manager) << typeName;
        EXPECT_EQ(utf8(manager->getTypeName()), typeName);
        // The manager's service name takes what follows the "::" of the type name: in
        // "Process::ModesProcess" the separator is at 7, the rest starts at 9, and the result is
        // "ZOR.KAM.Quorvel:ModesProcessManager".
        EXPECT_EQ(manager->getServiceName(),
                  "ZOR.KAM.Quorvel:" + typeName.substr(typeName.find("::") + 2) + "Manager");
        made.emplace_back(manager->getInstanceID(), typeName);
    }
    // Pairs sort by their first member, so this orders the names by instance number; reading them
    // back must then reproduce the creation order. The sort also puts the lowest number in front,
    // which makes the later comparison with the service's number hold for all sixteen.
    std::sort(made.begin(), made.end());
    std::vector<std::string> byInstance;
    for (const auto& entry : made) byInstance.push_back(entry.second);
    EXPECT_EQ(byInstance, kCreationOrder);
    EXPECT_GT(made.front().first, service->getInstanceID()) << "the service's tie comes first";

    EXPECT_EQ(service->getServiceValue(), 0);
    // An unknown type name gives an empty pointer, not an exception; a lower-case first letter is
    // enough to make it unknown.
    EXPECT_FALSE(service->getManager(u"process::AssembleProcess"));
    EXPECT_FALSE(service->getManager(u""));
}

// Both services are held until the end, so the instance numbers compared belong to objects that
// live at the same time. Each start also does its own core lookup, hence two.
TEST_F(ComponentLibraryTest, EachInstanceIsANewObjectServiceWithManagersOfItsOwn) {
    const ObjectService first = start();
    const ObjectService second = start();
    EXPECT_NE(first->getInstanceID(), second->getInstanceID());
    EXPECT_NE(first->getManager(u"Process::ProgressBar")->getInstanceID(),
              second->getManager(u"Process::ProgressBar")->getInstanceID());
    EXPECT_EQ(services.lookups().size(), 2u);
}

TEST_F(ComponentLibraryTest, AnAssemblyProcessIsCreatedSetAndReadBackThroughItsInterface) {
    const ObjectService service = start();
    const AssembleManager manager(service->getManager(u"Process::AssembleProcess"));
    const Assemble assembly = manager->createAssembleProcess(u"Wing", host.model);
    ASSERT_TRUE(assembly);
    EXPECT_EQ(assembly->getServiceName(), "ZOR.KAM.Quorvel:AssembleProcess");
    EXPECT_EQ(utf8(assembly->getName()), "Wing");

    EXPECT_FALSE(assembly->isSetPartName());
    assembly->setPartName(u"Wing-Left");
    EXPECT_TRUE(assembly->isSetPartName());

    ZORSequence<LoadEvent> events;
    events.append(Host::StandIn<IKAMLoadEventInterface>::create(u"Gravity", host.model));
    events.append(Host::StandIn<IKAMLoadEventInterface>::create(u"Pressure", host.model));
    assembly->setLoadEvents(events);
    assembly->setLoadScaleFactors(arrayOf<ZORReal64>({1.0, 2.5}));
    // The part names are packed into one text and cut by the two arrays that follow: offset 0 with
    // length 4 is "Skin", offset 4 with length 4 is "Spar".
    assembly->setLoadEventPartNames(u"SkinSpar");
    assembly->setLoadEventPartNamesOffsets(arrayOf<ZORInt32>({0, 4}));
    assembly->setLoadEventPartNamesLengths(arrayOf<ZORInt32>({4, 4}));

    // Opened again by name, the same live object answers.
    const Assemble again = manager->openAssembleProcess(u"Wing", host.model);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getInstanceID(), assembly->getInstanceID());
    EXPECT_EQ(utf8(again->getPartName()), "Wing-Left");
    const ZORSequence<LoadEvent> read = again->getLoadEvents();
    ASSERT_EQ(read.length(), 2u);
    // The raw pointers are compared, so the process must hand back the very event objects it was
    // given, not equal copies.
    EXPECT_EQ(read.at(0).get(), events.at(0).get());
    EXPECT_EQ(read.at(1).get(), events.at(1).get());
    EXPECT_EQ(elementsOf(again->getLoadScaleFactors()), (std::vector<ZORReal64>{1.0, 2.5}));
    EXPECT_EQ(utf8(again->getLoadEventPartNames()), "SkinSpar");
    EXPECT_EQ(elementsOf(again->getLoadEventPartNamesOffsets()), (std::vector<ZORInt32>{0, 4}));
    EXPECT_EQ(elementsOf(again->getLoadEventPartNamesLengths()), (std::vector<ZORInt32>{4, 4}));
    EXPECT_TRUE(again->isSetLoadEvents());

    // The name is unset through one reference and checked through the other, which shows that both
    // work on the same state. Reading an unset name gives an empty text.
    again->unsetPartName();
    EXPECT_FALSE(assembly->isSetPartName());
    EXPECT_EQ(utf8(assembly->getPartName()), "");
}

// A change entry that one assembly process makes is kept by another, found and dropped by
// its number; the host lets go of it like of everything else.
TEST_F(ComponentLibraryTest, AChangeEntryOfOneProcessIsKeptByAnotherAndDroppedByItsNumber) {
    const ObjectService service = start();
    const AssembleManager manager(service->getManager(u"Process::AssembleProcess"));
    const Assemble maker = manager->createAssembleProcess(u"Maker", host.model);
    const Assemble keeper = manager->createAssembleProcess(u"Keeper", host.model);
    // The change number is read only after this notification, and the test relies on its being
    // above zero, since 0 later serves as a lower bound beneath it.
    maker->notifyDependencyManager();
    const ZORInt64 number = maker->getCurrentChangeNumber();
    ASSERT_GT(number, 0);

    const ZORSmartPointer<IKAMProcessChangeEntryInterface> entry = maker->createChangeEntry(true);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->getChangeNumber(), number);
    EXPECT_EQ(entry->getServiceName(), "ZOR.KAM.Quorvel:ProcessChangeEntry");
    keeper->addChangeEntry(entry);

    // Both bounds are inclusive: a range from the number to itself finds the entry.
    const auto found = keeper->getChangeEntries(number, number);
    ASSERT_EQ(found.length(), 1u);
    const ZORSmartPointer<IKAMProcessChangeEntryInterface> again(found.at(0));
    EXPECT_EQ(again.get(), entry.get());
    EXPECT_TRUE(again->getFlag());
    EXPECT_TRUE(maker->getChangeEntries(0, number).empty()) << "attached to nothing it made";

    const auto kMax = static_cast<ZORUInt64>(-1);
    // A range that starts one above the entry must leave it alone, while one that ends exactly at
    // its number drops it. With number 5, removing 6 and up keeps the entry and removing 0 to 5
    // takes it.
    keeper->removeChangeEntries(number + 1, kMax);
    EXPECT_EQ(keeper->getChangeEntries(0, kMax).length(), 1u);
    keeper->removeChangeEntries(0, number);
    EXPECT_TRUE(keeper->getChangeEntries(0, kMax).empty());
}

TEST_F(ComponentLibraryTest, EverythingTheComponentMadeEndsWhenTheHostLetsGoOfIt) {
    // The weak references stand outside the block and the owning ones inside, so the objects can
    // be asked about after the last owner is gone.
    ZORWeakReference serviceTie, managerTie, assemblyTie;
    {
        const ObjectService service = start();
        const AssembleManager manager(service->getManager(u"Process::AssembleProcess"));
        const Assemble assembly = manager->createAssembleProcess(u"Tail", host.model);
        serviceTie = ZORWeakReference(service);
        managerTie = ZORWeakReference(manager);
        assemblyTie = ZORWeakReference(assembly);
        EXPECT_FALSE(services.unpublish(kComponent)) << "the object service is tracked";
    }
    EXPECT_TRUE(serviceTie.expired());
    EXPECT_TRUE(managerTie.expired());
    EXPECT_TRUE(assemblyTie.expired());
}

TEST_F(ComponentLibraryTest,
       AStartWithoutTheCoresObjectFactoryRaisesTheCastsErrorAndHandsOutNothing) {
    const std::string castFailure =
        "Cast from interface ZOR.ZORIService to ZOR.KAM.IKAMObjectFactory failed. Object does "
        "not implement the desired interface.";
    struct Case {
        const char* what;
        ZORIService core;
    };
    for (const Case& c : {Case{"a core without the object factory", WeakTestService::make()},
                          Case{"no core at all", ZORIService()}}) {
        // The fixture has already registered the component and published a core. Both must go
        // first, because init under a name still registered is refused and the fixture's core
        // would let the start succeed.
        services.clear();
        if (c.core) services.publish(Host::KAMCoreService::kServiceName, c.core);
        ASSERT_EQ(library.init(services.publisher()), 0);
        try {
            start();
            ADD_FAILURE() << c.what << ": the start raised nothing";
        } catch (const ZORSystemException_19& e) {
            // A missing core and a core of the wrong kind end in the same cast error, so a caller
            // cannot tell them apart by code or text.
            EXPECT_EQ(e.getCode(), 2010000001) << c.what;
            EXPECT_EQ(e.what(), castFailure) << c.what;
        }
        EXPECT_TRUE(services.unpublish(kComponent)) << c.what << ": a half-started service lives";
    }
}

// Fails the n-th call of one operation of the host's services, with a text of its own.
class NthCallFails final : public Host::CallHooks {
  public:
    // Constructing the object installs it and destroying it leaves no hooks at all, without
    // restoring earlier ones, so only one may be in use at a time and it must outlive the calls it
    // watches.
    NthCallFails(std::string operation, int n) : m_operation(std::move(operation)), m_n(n) {
        Host::installCallHooks(this);
    }
    ~NthCallFails() { Host::installCallHooks(nullptr); }
    ZORResult_19_0 onCall(std::string_view operation, ZORInt64) override {
        // The comparison comes first, so only calls of the named operation are counted. With n at
        // 5, calls one to four pass, the fifth fails and later ones pass again.
        if (operation == m_operation && ++m_seen == m_n)
            return ZORResult_19_0(7, "the core cannot answer now");
        return {};
    }

  private:
    std::string m_operation;
    int m_n;
    int m_seen = 0;
};

TEST_F(ComponentLibraryTest, AManagerThatCannotBeMadeEndsTheStartAndTheManagersBeforeItGo) {
    // Each manager asks the core for its trace level once: the fifth cannot be made.
    const NthCallFails fifthManager("getTraceLevel", 5);
    EXPECT_EQ(raisedText([&] { start(); }), "the core cannot answer now");
    // Four managers existed when the fifth failed; the component can be unpublished only if they
    // and the unfinished service were released while the error travelled out.
    EXPECT_TRUE(services.unpublish(kComponent)) << "a half-started service lives";
}

TEST(ComponentLoader, ALibraryThatCannotBeLoadedOrLacksAnEntryPointRaisesTheLoadersText) {
    const std::string missing = raisedText([] { Host::LoadedComponent("/nonexistent/libX.so"); });
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the system loader's own wording after it open.
    EXPECT_EQ(missing.rfind("cannot load /nonexistent/libX.so: ", 0), 0u) << missing;
    // The kernel is a shared library, but no component.
    const std::string kernel = raisedText([] { Host::LoadedComponent(QUORVEL_KERNEL_LIBRARY); });
    EXPECT_EQ(kernel.rfind(std::string(QUORVEL_KERNEL_LIBRARY) + " lacks an entry point: ", 0), 0u)
        << kernel;
}

}  // namespace
}  // namespace ZOR::Test
