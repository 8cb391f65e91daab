// The framework's road from a component's factory to a running service, in the host stand-in
// and the kernel's factory base: registration with the host's publisher, instances made in
// a context whose lookups reach the host's provider, the life of that context and of the
// factory, and unpublishing, which every live service object of the factory holds back.
#include <ZOR/ZORFactory_19_0.h>
#include <ZOR/ZORServiceAccess_19_0.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/ServiceHost.h"
#include "platform/kernel/KernelHost.h"
#include "support/CoreWeakService.h"
#include "support/RaisedText.h"

namespace ZOR::Test {
namespace {

// Tallies destructor runs. The fakes hold it by reference, so a test can still read the count
// after the object that raised it is gone.
struct Ends {
    int factories = 0;
    int services = 0;
};

// Told of every deallocation of the fake component's objects, the last of the component's
// code that their end runs (their deleting destructors call it last); null when nobody asks.
void (*g_deallocating)(const char* what) = nullptr;
void deallocating(const char* what) {
    if (g_deallocating) g_deallocating(what);
}

// A service object of the fake component; it asks to be tracked when told to.
class FakeService final : public ZORServiceAccess_19_0 {
  public:
    FakeService(ZORIFactoryAccess* access, bool track, Ends& ends)
        : ZORServiceAccess_19_0(access, true), m_ends(ends) {
        if (track) trackObject();
    }
    ~FakeService() override { ++m_ends.services; }
    // Each deallocation comes with its allocation, both kept out of line so that the compiler
    // pairs them as they are written.
    [[gnu::noinline]] static void* operator new(std::size_t size) {
        return ZORServiceAccess_19_0::operator new(size);
    }
    [[gnu::noinline]] static void operator delete(void* memory) {
        deallocating("service");
        ZORServiceAccess_19_0::operator delete(memory);
    }
    std::string getServiceName() override { return "ZOR.Test.Component:FakeService"; }

  private:
    Ends& m_ends;
};

// What the fake component's factory does when asked for an instance.
enum class Making { Tracked, Untracked, Raising, Nothing };

class FakeFactory final : public ZORFactory_19_0 {
  public:
    FakeFactory(const ZORSmartPointer<ZORIServicePublisherInterface>& publisher, Making making,
                Ends& ends)
        : ZORFactory_19_0(publisher, "ZOR.Test.Component", true, "3", "1", "c0ffee"),
          m_making(making),
          m_ends(ends) {}
    ~FakeFactory() override { ++m_ends.factories; }
    [[gnu::noinline]] static void* operator new(std::size_t size) { return ::operator new(size); }
    [[gnu::noinline]] static void operator delete(void* memory) {
        deallocating("factory");
        ::operator delete(memory);
    }

    std::string getServiceName() override { return "ZOR.Test.Component:FakeFactory"; }
    // Gives the kernel's factory base one of four outcomes according to m_making. The object is
    // returned as a ZORIServiceAccess pointer because Instance::operator-> casts the held service
    // back to exactly that type.
    ZORIServiceInterface* createServiceObject(ZORIFactoryAccess* access) override {
        switch (m_making) {
            case Making::Raising: {
                ZORUserException_19 e("the component cannot start", false);
                // Leaves the function by throwing. Were it to return, control would run on into
                // the Nothing case, and the failure test would see the text for a null result
                // instead of this one.
                e.throwit("ZORException");
            }
            case Making::Nothing:
                return nullptr;
            default:
                return static_cast<ZORIServiceAccess*>(
                    new FakeService(access, m_making == Making::Tracked, m_ends));
        }
    }
    // Answers one key only, and an empty text for others, so that a "3" read through the pointer
    // from factoryBehind proves that the call arrived at this override.
    std::string getFactoryProperty(const std::string& key) override {
        return key == "MajorVersion" ? "3" : "";
    }

  private:
    Making m_making;
    Ends& m_ends;
};

class HostServicesTest : public ::testing::Test {
  protected:
    ZORIService hostService = Host::ServiceHost::create();
    // Taken from hostService, so it must be declared after it; the reference is good only as long
    // as hostService holds the host.
    Host::ServiceHost& host = *Host::ServiceHost::from(hostService);
    Ends ends;

    // The bare new is deliberate: on success the publisher's reference owns the factory and ends
    // it, and when the constructor raises, the language frees the memory.
    void initComponent(Making making) { new FakeFactory(host.publisher(), making, ends); }
    // The new instance, held by the value; its first view is the service access.
    struct Instance {
        ZORIService value;
        ZORIServiceAccess* operator->() const {
            return static_cast<ZORIServiceAccess*>(value.getService());
        }
    };
    // Goes through the host's lookup by name, so a factory that raises or makes nothing shows up
    // here as an exception and not as an empty Instance.
    Instance instance() { return {host.instance("ZOR.Test.Component")}; }
};

TEST_F(HostServicesTest, TheFactoryRegistersWithWhatItWasGivenAndLivesByThePublishersReference) {
    initComponent(Making::Tracked);
    const auto registrations = host.registrations();
    ASSERT_EQ(registrations.size(), 1u);
    const Host::Registration& r = registrations.front();
    EXPECT_EQ(r.name, "ZOR.Test.Component");
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.majorVersion, "3");
    EXPECT_EQ(r.minorVersion, "1");
    EXPECT_EQ(r.record, "c0ffee");
    EXPECT_EQ(r.factory->getServiceName(), "ZOR.Test.Component:FakeFactory");
    // Leads from the registered interface back to the kernel's base class. A service that is no
    // factory, such as the host itself further down, gives null.
    ZORFactory_19_0* base = Kernel::factoryBehind(r.factory);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getFactoryProperty("MajorVersion"), "3");
    EXPECT_EQ(Kernel::factoryBehind(hostService), nullptr);

    EXPECT_TRUE(host.unpublish("ZOR.Test.Component")) << "nothing was made yet";
    EXPECT_EQ(ends.factories, 0) << "the registration copy above still holds it";
}

TEST_F(HostServicesTest, TheFactoryEndsWhenThePublisherLetsGoOfIt) {
    initComponent(Making::Tracked);
    // The test keeps no copy of the registration, so dropping the publisher's reference is enough
    // to run the destructor at once.
    host.clear();
    EXPECT_EQ(ends.factories, 1);
}

TEST_F(HostServicesTest, ARefusedRegistrationRaisesAndLeavesNoFactory) {
    initComponent(Making::Tracked);
    const std::string text = raisedText([&] { initComponent(Making::Tracked); });
    // The text has two layers: the factory base's own prefix with the component's name, then the
    // host's message with its reason.
    EXPECT_EQ(text,
              "ZORFactory_19_0: the publisher refused the factory of ZOR.Test.Component: "
              "ServiceHost::registerFactory - ZOR.Test.Component is registered already");
    EXPECT_EQ(host.registrations().size(), 1u) << "the first registration stands";

    // The empty braces make an empty publisher pointer, which the base constructor reports before
    // there is anything to register with.
    const std::string none = raisedText([&] { new FakeFactory({}, Making::Tracked, ends); });
    EXPECT_EQ(none,
              "ZORFactory_19_0: no publisher to register the factory of ZOR.Test.Component "
              "with");
}

TEST_F(HostServicesTest, AnInstancesLookupsReachTheHostsProviderWithTheirPropertyText) {
    std::atomic<int> coreEnded{0};
    host.publish("ZOR.Test.Core", WeakTestService::make(&coreEnded));
    initComponent(Making::Tracked);
    const auto service = instance();
    EXPECT_EQ(service->compareReferenceCount(0), 1) << "the instance holds exactly one reference";

    ZORResult_19_0 result;
    EXPECT_TRUE(service->getService("ZOR.Test.Core", result));
    EXPECT_TRUE(result.isOk());
    EXPECT_TRUE(service->getService("ZOR.Test.Core", "a=b", result));
    // A lookup that finds nothing returns false and puts its code in result; it does not raise.
    EXPECT_FALSE(service->getService("ZOR.Test.Missing", "", result));
    EXPECT_EQ(result.getCode(), Kernel::kServiceNotFound);

    // Each lookup as the provider received it: the name, then the property text in brackets
    // when there was one.
    std::vector<std::string> received;
    // The flag and the text are recorded apart, so a lookup without property text differs from one
    // with an empty text: the first gives "ZOR.Test.Core", the third "ZOR.Test.Missing []".
    for (const auto& l : host.lookups())
        received.push_back(l.name + (l.withProperties ? " [" + l.properties + "]" : ""));
    EXPECT_EQ(received, (std::vector<std::string>{"ZOR.Test.Core", "ZOR.Test.Core [a=b]",
                                                  "ZOR.Test.Missing []"}));

    // Compares the held pointers, so the context must hand out the host's own provider and
    // publisher and not some equivalent object.
    EXPECT_EQ(service->getZORIServiceProvider().getService(), host.provider().getService());
    EXPECT_EQ(service->getZORIServicePublisher().getService(), host.publisher().getService());
    EXPECT_EQ(service->getZORIServiceFactory()->getServiceName(), "ZOR.Test.Component:FakeFactory");
}

TEST_F(HostServicesTest, AnAddedProviderAnswersWhatTheFirstDoesNot) {
    initComponent(Making::Untracked);
    const auto service = instance();
    ZORIService otherHost = Host::ServiceHost::create();
    Host::ServiceHost::from(otherHost)->publish("ZOR.Test.Elsewhere", WeakTestService::make());
    // The added provider comes after the host's. The lookup below is therefore recorded by the
    // host, which lacks the name, before the second one answers it.
    service->addNewProvider(Host::ServiceHost::from(otherHost)->provider());
    ZORResult_19_0 result;
    EXPECT_TRUE(service->getService("ZOR.Test.Elsewhere", result));
    EXPECT_EQ(host.lookups().size(), 1u) << "the first provider was asked first";
    Host::ServiceHost::from(otherHost)->clear();
}

TEST_F(HostServicesTest, EveryServiceObjectMadeInAnInstanceHoldsBackTheUnpublishingWhileItLives) {
    for (const Making making : {Making::Tracked, Making::Untracked}) {
        SCOPED_TRACE(making == Making::Tracked ? "tracked" : "untracked");
        // Starts both rounds from zero, so the same expected counts hold for the tracked and the
        // untracked run.
        ends = Ends{};
        initComponent(making);
        {
            // Declared outside the inner scope so that it outlives the instance whose context it
            // was made in.
            ZORIService further;
            {
                const auto service = instance();
                EXPECT_FALSE(host.unpublish("ZOR.Test.Component"));
                // One more object made in the instance's context, as a component's objects are.
                further = ZORIService(static_cast<ZORIServiceAccess*>(
                    new FakeService(service->getFactoryAccess(), false, ends)));
            }
            // Only the instance's first object has ended here. The further one still counts
            // against the context, so unpublishing is refused and the registration stays in place.
            EXPECT_EQ(ends.services, 1);
            EXPECT_FALSE(host.unpublish("ZOR.Test.Component")) << "the later object lives";
            EXPECT_EQ(host.registrations().size(), 1u);
        }
        EXPECT_EQ(ends.services, 2);
        // With both objects gone the refusal ends, and as the publisher held the last reference,
        // the factory is destroyed within this call.
        EXPECT_TRUE(host.unpublish("ZOR.Test.Component"));
        EXPECT_EQ(ends.factories, 1);
        EXPECT_TRUE(host.registrations().empty());
    }
}

TEST_F(HostServicesTest, TheLastServiceOfAnInstanceEndsItsContextAndWithItTheFactory) {
    initComponent(Making::Untracked);
    {
        const auto service = instance();
        // Unlike unpublish, clear drops the registration while an instance lives. The factory
        // survives on the reference from the instance's context and ends together with it.
        host.clear();
        EXPECT_EQ(ends.factories, 0);
    }
    EXPECT_EQ(ends.services, 1);
    EXPECT_EQ(ends.factories, 1);
}

TEST_F(HostServicesTest, AFailedInstanceRaisesAndLeavesNothingBehind) {
    struct Case {
        Making making;
        std::string text;
    };
    for (const Case& c :
         {Case{Making::Raising, "the component cannot start"},
          Case{Making::Nothing,
               "ZORFactory_19_0::getServiceInstance - the component made no ZOR.Test.Component"}}) {
        // Can register the same name in the second round only because the unpublish below
        // succeeded in the first, which also shows that the failed attempt left no live service
        // counted.
        initComponent(c.making);
        EXPECT_EQ(raisedText([&] { instance(); }), c.text);
        EXPECT_TRUE(host.unpublish("ZOR.Test.Component"));
    }
    // The counters are not reset between the rounds, so this is one factory for each of the two
    // cases.
    EXPECT_EQ(ends.factories, 2);
    EXPECT_EQ(ends.services, 0);
}

TEST_F(HostServicesTest, AFactoryMakesOnlyItsOwnServiceAndNothingOnceOrphaned) {
    initComponent(Making::Untracked);
    const auto factory = host.factory("ZOR.Test.Component");
    ZORIService made;
    // Calls the factory directly, where failures come back as a result code, whereas host.instance
    // raises them as text.
    ZORResult_19_0 r = factory->getServiceInstance("ZOR.Test.Other", host.provider(), made);
    EXPECT_EQ(r.getCode(), Kernel::kServiceNotFound);
    EXPECT_FALSE(made);

    // Orphaning is checked with the factory's own name next, which it would otherwise serve, so
    // the refusal can only come from the orphaned state.
    EXPECT_TRUE(factory->orphanFactory().isOk());
    r = factory->getServiceInstance("ZOR.Test.Component", host.provider(), made);
    EXPECT_EQ(r.getCode(), Kernel::kFactoryOrphaned);
    EXPECT_EQ(r.toString(0, 1),
              "ZORFactory_19_0::getServiceInstance - the factory of ZOR.Test.Component is "
              "orphaned");
    EXPECT_FALSE(made);
    EXPECT_EQ(raisedText([&] { host.instance("ZOR.Test.Nobody"); }),
              "ServiceHost::instance - no factory is registered for ZOR.Test.Nobody");
}

// The guards that unpublishing and the loader read fall only once the component's code for
// the last object has returned: while the object's memory and then the factory's are given
// back, the factory still refuses to be unpublished and still counts as living in the
// component's code (here: the test's own executable).
TEST_F(HostServicesTest, TheGuardsHoldUntilTheComponentsCodeForTheLastObjectHasReturned) {
    initComponent(Making::Untracked);
    auto service = instance();
    static ZORIServiceFactoryInterface* factory = nullptr;
    factory = host.factory("ZOR.Test.Component").get();
    host.clear();  // the instance's context holds the factory from here on
    static std::vector<std::string> readings;
    readings.clear();
    g_deallocating = [](const char* what) {
        const bool lives = Kernel::factoryLivesIn(reinterpret_cast<const void*>(&deallocating));
        std::string reading = std::string(what) + (lives ? ": lives" : ": gone");
        if (std::string_view(what) == "factory")
            factory = nullptr;
        else if (!factory)
            reading += ", its factory ended already";
        else
            reading += factory->checkServiceUnpublish() ? ", unpublishable" : ", held";
        readings.push_back(reading);
    };
    service.value = ZORIService();
    g_deallocating = nullptr;
    EXPECT_EQ(readings, (std::vector<std::string>{"service: lives, held", "factory: lives"}));
    EXPECT_EQ(ends.factories, 1);
}

}  // namespace
}  // namespace ZOR::Test
