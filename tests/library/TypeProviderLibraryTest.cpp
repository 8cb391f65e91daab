// The type codes and the service information of the loaded component, through the ties a host
// reaches: the kernel asked once per cached type, a type it refuses asked again later, many
// threads at once, and every reference the lists took given back once they and the library
// are gone.
#include <ZOR/KAM/IKAMAssembleProcessManagerInterface.h>
#include <ZOR/ZORIServiceInfoInterface.h>
#include <ZOR/ZORITypeProviderInterface.h>

#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "library/ComponentLibraryFixture.h"
#include "platform/kernel/KernelHost.h"
#include "support/TypeCodeTranscription.h"

namespace ZOR::Test {
namespace {

using TypeCodes = ZORSequence<ZORTypeCode_19_0>;
using TypeProvider = ZORSmartPointer<Framework::Scripting::ZORITypeProviderInterface>;
using ServiceInfo = ZORSmartPointer<Framework::ZORIServiceInfoInterface>;

// The object behind the tie has to offer the type provider interface, as the converted pointer is
// used at once. Each call fills a new list, whose references go when the caller drops it.
TypeCodes typeCodesOf(const ZORIService& tie) {
    TypeCodes types;
    TypeProvider(tie)->getTypeCodes(types);
    return types;
}

// An entry without a type becomes an empty string instead of being skipped, so every later name
// keeps its position. Repeated types stay repeated.
std::vector<std::string> namesOf(const TypeCodes& types) {
    std::vector<std::string> names;
    for (const ZORTypeCode_19_0& type : types) names.push_back(type ? type->getName() : "");
    return names;
}

// The kernel's description of every type in the list, and its reference count, taken before
// the library is loaded.
class DescriptionsBeforeLoad {
  protected:
    // This class is the first base of the fixture below, so its constructor runs before that of
    // the library fixture. Swapping the bases would take the counts too late.
    DescriptionsBeforeLoad() {
        // The list names some types more than once, such as ZOR.ZORIService at 36, 141 and 188;
        // the set leaves one description, and so one count, for each.
        for (const std::string& name : std::set<std::string>(m_names.begin(), m_names.end())) {
            m_descriptions.push_back(getCachedTypeCode_19_0(name, false));
            // The count is taken after the description is stored, so it includes the reference
            // held in m_descriptions. That reference is still there at the end of the test, and
            // the two counts can be compared directly.
            m_counts.push_back(Kernel::referenceCount(m_descriptions.back()));
        }
    }
    // The whole expected list, in order and with its repeats. As a member with an initializer it
    // is ready before the constructor body reads it.
    const std::vector<std::string> m_names = typeCodeNames();
    std::vector<ZORTypeCode_19_0> m_descriptions;
    // Runs parallel to m_descriptions: the count at an index belongs to the description at the
    // same index.
    std::vector<int> m_counts;
};

// Every test ends with every description's count as it was before the load: what the lists
// held went with them, and what the cache slots held went with the library.
class TypeProviderLibraryTest : public DescriptionsBeforeLoad, public ComponentLibraryTest {
  protected:
    // The base goes first, because the counts can only be back to their old values once the
    // library has let go of its cached types. The lists a test held in local variables were
    // already released when its body returned.
    void TearDown() override {
        ComponentLibraryTest::TearDown();
        for (std::size_t i = 0; i < m_descriptions.size(); ++i) {
            ASSERT_TRUE(m_descriptions[i]) << "the kernel knows every type of the list";
            EXPECT_EQ(Kernel::referenceCount(m_descriptions[i]), m_counts[i])
                << m_descriptions[i]->getName();
        }
    }
};

TEST_F(TypeProviderLibraryTest, TheFirstListAsksTheKernelOnceForEachCachedTypeAndTheNextNothing) {
    const ObjectService service = start();
    // Read after the start, so kernel calls made while the component started are not counted.
    const int before = Kernel::cachedTypeCodeInitCalls();
    EXPECT_EQ(namesOf(typeCodesOf(service)), m_names);
    // The list has more than 200 entries, yet the first request costs 57 calls, as repeated
    // entries share a cached type.
    EXPECT_EQ(Kernel::cachedTypeCodeInitCalls() - before, 57);
    EXPECT_EQ(namesOf(typeCodesOf(service)), m_names);
    EXPECT_EQ(Kernel::cachedTypeCodeInitCalls() - before, 57) << "the second list asked nothing";
}

TEST_F(TypeProviderLibraryTest, ATypeTheKernelRefusesIsAnEmptyEntryUntilTheKernelHasIt) {
    const ObjectService service = start();
    const ZORUUID floatValue = genUUID_19_0("ZOR.Util.Units.FloatValue");
    // The block has to be in place before the first list is asked for: once a type is cached the
    // kernel is not asked again, and the refusal would never happen.
    Kernel::blockType(floatValue, true);
    const TypeCodes refused = typeCodesOf(service);
    Kernel::blockType(floatValue, false);

    std::vector<std::string> expected = m_names;
    // The refused type fills the list from position 204 to its end, so those entries are expected
    // empty, while 0 to 203 keep their names and their places.
    std::fill(expected.begin() + 204, expected.end(), "");
    EXPECT_EQ(namesOf(refused), expected);
    EXPECT_EQ(namesOf(typeCodesOf(service)), m_names) << "asked again, and given this time";
}

TEST_F(TypeProviderLibraryTest, EightThreadsAskingAtOnceEachGetTheWholeList) {
    const ObjectService service = start();
    const TypeProvider provider(service);
    // The vector has its full size before any thread starts, so each thread writes to its own
    // element and nothing is moved meanwhile.
    std::vector<TypeCodes> lists(8);
    std::latch ready(static_cast<std::ptrdiff_t>(lists.size()));
    std::vector<std::thread> threads;
    for (TypeCodes& list : lists)
        threads.emplace_back([&] {
            // The latch counts one arrival per list, so all eight threads wait here until the last
            // has arrived and then ask together, while the cache is still unfilled.
            ready.arrive_and_wait();
            provider->getTypeCodes(list);
        });
    // Every thread is joined before the lists are read, and before the latch and lists they refer
    // to go out of scope.
    for (std::thread& t : threads) t.join();

    for (const TypeCodes& list : lists) {
        EXPECT_EQ(namesOf(list), m_names);
        // The length is part of the loop condition, so a list of the wrong length is reported by
        // the check above and not indexed here.
        for (std::size_t i = 0; i < kTypeCodeEntries && list.length() == kTypeCodeEntries; ++i)
            EXPECT_EQ(list.at(i).get(), lists.front().at(i).get()) << "one cached object, " << i;
    }
}

TEST_F(TypeProviderLibraryTest, TheObjectServiceAManagerAndAProcessGiveOneListAndTheSameFacts) {
    const ObjectService service = start();
    const ZORSmartPointer<KAM::IKAMAssembleProcessManagerInterface> manager(
        service->getManager(u"Process::AssembleProcess"));
    const ZORIService process = manager->createAssembleProcess(u"Wing", host.model);

    // Serves as the reference for the loop: the entries are compared as pointers, so each tie has
    // to hand out the same cached objects and not just equal names.
    const TypeCodes first = typeCodesOf(service);
    for (const ZORIService& tie : {ZORIService(service), ZORIService(manager), process}) {
        SCOPED_TRACE(tie.getService()->getServiceName());
        const TypeCodes types = typeCodesOf(tie);
        EXPECT_EQ(namesOf(types), m_names);
        // This must stop the test on a wrong length, because the lines below read fixed positions.
        ASSERT_EQ(types.length(), kTypeCodeEntries);
        for (std::size_t i = 0; i < kTypeCodeEntries; ++i)
            EXPECT_EQ(types.at(i).get(), first.at(i).get()) << i;
        // A few places a framework reads, spelled out.
        EXPECT_EQ(types.at(0)->getName(), "ZOR.KAM.IKAMAssembleProcess");
        EXPECT_EQ(types.at(12)->getName(), "ZOR.KAM.IKAMObjectService");
        EXPECT_EQ(types.at(30)->getName(), "ZOR.KAM.IKAMHLQSolverProcess");
        EXPECT_EQ(types.at(34)->getName(), "ZOR.Framework.ZORIObjectCleanup");
        EXPECT_EQ(types.at(35)->getName(), "ZOR.Framework.Scripting.ZORITypeProvider");
        EXPECT_EQ(types.at(36)->getName(), "ZOR.ZORIService");
        EXPECT_EQ(types.at(141)->getName(), "ZOR.ZORIService");
        EXPECT_EQ(types.at(188)->getName(), "ZOR.ZORIService");
        EXPECT_EQ(types.at(204)->getName(), "ZOR.Util.Units.FloatValue");
        EXPECT_EQ(types.at(211)->getName(), "ZOR.Util.Units.FloatValue");

        const ServiceInfo info(tie);
        std::string name, platform;
        // The text comes back through the second argument and the outcome through the result,
        // where code 0 is success, so both are checked.
        EXPECT_EQ(info->getServiceInfo("Name", name).getCode(), 0);
        EXPECT_EQ(name, "ZOR.KAM.Quorvel");
        EXPECT_EQ(info->getPlatform(platform).getCode(), 0);
        EXPECT_EQ(platform, "win32");
    }
}

}  // namespace
}  // namespace ZOR::Test
