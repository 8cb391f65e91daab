// The object-service tie and the change-entry tie over probe implementations: what a tie
// answers while its implementation is still being made, a construction that fails, the
// implementation's end while the tie still stands, the object service's tracking.
#include <ZOR/ZORWeakReference.h>
#include <gtest/gtest.h>

#include <string>

#include "component/ChangeEntryTie.h"
#include "component/ObjectServiceTie.h"
#include "core/KAMObjectService.h"
#include "platform/kernel/FactoryAccess.h"
#include "support/RaisedText.h"

namespace ZOR::Test {

// What a probe saw of its tie.
struct ProbeLog {
    // Starts non-null, so the nullptr that a test expects can only have been stored by the probe's
    // constructor and not be left over from an unwritten log.
    void* implementationWhileMade = reinterpret_cast<void*>(1);
    ZORIFactoryAccess* accessWhileMade = nullptr;
    // -1 is neither of the answers the tests expect (1 for the raw implementation id, 0 for the
    // type provider), so a probe that never ran cannot pass for one that did.
    ZORInt32 rawAnswerWhileMade = -1;
    ZORInt32 typeProviderAnswerWhileMade = -1;
    std::string callWhileMade;
    ZORWeakReference tieWhileMade;
    ZORIService heldWhileMade;  // taken when the probe is told to keep its tie
    ZORIFactoryAccess* accessAtEnd = nullptr;
    ZORInt64 instanceAtEnd = 0;
    void* implementationAtEnd = nullptr;
    // Must differ from the empty text, which is what raisedText gives for a call that raises
    // nothing and so what a successful last call leaves here.
    std::string callAtEnd = "not called";
    ZORInt64 numberAtEnd = 0;
    int ended = 0;
};
// Probes are built and destroyed inside their tie, where a test has no handle on them, so they
// report through this one global. It outlives every test and has to be reset in SetUp.
inline ProbeLog g_log;
inline bool g_failConstruction = false;
inline bool g_keepTie = false;

// A change entry that looks at its tie while it is made, and may then refuse to be made.
class ProbeEntry {
  public:
    // The order in this body matters: the tie is examined and, if asked, held before the refusal
    // is thrown, so the log is filled in even when construction fails.
    ProbeEntry(KAM::ZORIQuorvelServiceAccess* owner, ZORInt64 number, bool flag)
        : m_owner(owner), m_number(number), m_flag(flag) {
        g_log.implementationWhileMade = owner->getImplementation();
        g_log.accessWhileMade = owner->getFactoryAccess();
        void* out = nullptr;
        g_log.rawAnswerWhileMade = owner->getInterface(KAM::kRawImplementationId, &out);
        g_log.typeProviderAnswerWhileMade = owner->getInterface(
            InterfaceIdentity<Framework::Scripting::ZORITypeProviderInterface>::uuid, &out);
        // This counted view lasts until the constructor is left, by return or by exception. It
        // therefore does not keep a failed tie alive; only heldWhileMade can do that.
        const ZORSmartPointer<KAM::IKAMProcessChangeEntryInterface> entry(owner->getZORIService());
        g_log.callWhileMade = raisedText([&] { entry->getChangeNumber(); });
        // A weak reference adds no hold on the tie, so expired() can later tell whether the tie is
        // gone.
        g_log.tieWhileMade = ZORWeakReference(owner->getZORIService());
        if (g_keepTie) g_log.heldWhileMade = g_log.tieWhileMade.lock();
        if (g_failConstruction) {
            ZORUserException_19 e("the probe refuses", false);
            e.throwit("ZORException");
        }
    }
    // Looks at its tie once more: the tie still points at this entry and still forwards to it.
    ~ProbeEntry() {
        g_log.implementationAtEnd = m_owner->getImplementation();
        // The tie's view without a reference counted: its count is already spent.
        auto* entry = dynamic_cast<KAM::IKAMProcessChangeEntryInterface*>(m_owner);
        // numberAtEnd is assigned only if the forwarded call returns; had it raised, the number
        // would stay 0 and the text would land in callAtEnd.
        g_log.callAtEnd = raisedText([&] { g_log.numberAtEnd = entry->getChangeNumber(); });
        ++g_log.ended;
    }

    ZORInt64 getChangeNumber() { return m_number; }
    void setFlag(bool flag) { m_flag = flag; }
    bool getFlag() { return m_flag; }

  private:
    // A plain pointer, because the tie ends this entry on its own last release. A counted
    // reference kept here would stop that release from ever coming.
    KAM::ZORIQuorvelServiceAccess* m_owner;
    ZORInt64 m_number;
    bool m_flag;
};

// An object service that notes what its tie still offers when it ends.
class ProbeService : public KAM::KAMObjectService {
  public:
    explicit ProbeService(ZORIServiceAccess* owner) : KAMObjectService(owner) {}
    ~ProbeService() override {
        // Runs before the base class destructor, while the inherited m_owner can still be used.
        g_log.accessAtEnd = m_owner->getFactoryAccess();
        g_log.instanceAtEnd = m_owner->getInstanceID();
        ++g_log.ended;
    }
};

}  // namespace ZOR::Test

// The specialization has to be declared before the tie template is first instantiated with the
// probe. Its text is what getServiceName answers and what opens the "still being made" and "could
// not be made" messages.
template <>
struct ZOR::KAM::ServiceName<ZOR::Test::ProbeEntry> {
    static constexpr std::string_view value{"ZOR.KAM.Quorvel:ProbeEntry"};
};
template <>
struct ZOR::KAM::ServiceName<ZOR::Test::ProbeService> {
    static constexpr std::string_view value{"ZOR.KAM.Quorvel:ProbeService"};
};

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

class TieKindsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log = ProbeLog{};
        g_failConstruction = false;
        g_keepTie = false;
    }
    // The log outlives the fixture, but the service table does not. If an assertion ends a test
    // early, a tie still held here would otherwise remain after the table whose address it was
    // given.
    void TearDown() override { g_log.heldWhileMade = ZORIService(); }
    Kernel::ServiceTable services;
};

TEST_F(TieKindsTest, WhileItsImplementationIsMadeATieAnswersFromItsOwnTablesAlone) {
    const ZORIService made = newTie<ChangeEntryTie<ProbeEntry>>(&services, ZORInt64{7}, true);
    EXPECT_EQ(g_log.accessWhileMade, &services) << "the kernel's base stood first";
    EXPECT_EQ(g_log.implementationWhileMade, nullptr);
    // 1 means the interface was not handed out. The type provider below answers 0 at the same
    // moment, since that request does not need the implementation.
    EXPECT_EQ(g_log.rawAnswerWhileMade, 1) << "no implementation to hand out yet";
    EXPECT_EQ(g_log.typeProviderAnswerWhileMade, 0);
    EXPECT_EQ(g_log.callWhileMade,
              "ZOR.KAM.Quorvel:ProbeEntry is still being made; its operations are not available "
              "yet");

    const ZORSmartPointer<IKAMProcessChangeEntryInterface> entry(made);
    EXPECT_EQ(entry->getChangeNumber(), 7);
    EXPECT_TRUE(entry->getFlag());
    entry->setFlag(false);
    EXPECT_FALSE(entry->getFlag());
    EXPECT_EQ(ZORSmartPointer<IKAMChangeEntryInterface>(made).get(),
              static_cast<IKAMChangeEntryInterface*>(entry.get()))
        << "one view for the change-entry chain";
    EXPECT_EQ(entry->getServiceName(), "ZOR.KAM.Quorvel:ProbeEntry");
}

TEST_F(TieKindsTest, AnImplementationStillReachesItselfThroughItsTieWhileItEnds) {
    ZORIService made = newTie<ChangeEntryTie<ProbeEntry>>(&services, ZORInt64{7}, true);
    // Kept only to compare addresses; once the tie is released below, the object it points to is
    // gone and must not be used.
    void* const implementation =
        static_cast<ZORIQuorvelServiceAccess*>(made.getService())->getImplementation();
    ASSERT_NE(implementation, nullptr);
    // Drops the only counted reference, which runs the probe's destructor before the assignment
    // returns, so the log can be read on the next line.
    made = ZORIService();
    ASSERT_EQ(g_log.ended, 1);
    EXPECT_EQ(g_log.implementationAtEnd, implementation);
    EXPECT_EQ(g_log.callAtEnd, "");
    EXPECT_EQ(g_log.numberAtEnd, 7);
}

TEST_F(TieKindsTest, AnImplementationThatRefusesToBeMadeLeavesNoTieBehind) {
    g_failConstruction = true;
    EXPECT_EQ(raisedText([&] { newTie<ChangeEntryTie<ProbeEntry>>(&services, ZORInt64{7}, true); }),
              "the probe refuses");
    // C++ runs no destructor for an object whose constructor threw, so the count of ended probes
    // stays 0.
    EXPECT_EQ(g_log.ended, 0) << "an object never made does not end";
    EXPECT_TRUE(g_log.tieWhileMade.expired());
    EXPECT_TRUE(g_log.tieWhileMade.lock().isEmpty());
}

TEST_F(TieKindsTest, ATieWhoseMakingFailsLivesOnForWhoeverStillHoldsItAndSaysSo) {
    g_failConstruction = true;
    g_keepTie = true;  // as another thread that reached the tie through a record would
    EXPECT_EQ(raisedText([&] { newTie<ChangeEntryTie<ProbeEntry>>(&services, ZORInt64{7}, true); }),
              "the probe refuses");
    ASSERT_FALSE(g_log.tieWhileMade.expired()) << "freed while still held";
    EXPECT_EQ(services.holders(), 1);
    {
        // The hold moves from the log to this pointer, and the next line empties the log. From
        // then on the end of this block is the last release, which the expired check after it
        // relies on.
        const ZORSmartPointer<IKAMProcessChangeEntryInterface> entry(g_log.heldWhileMade);
        g_log.heldWhileMade = ZORIService();
        EXPECT_EQ(raisedText([&] { entry->getChangeNumber(); }),
                  "ZOR.KAM.Quorvel:ProbeEntry could not be made; its operations are not available");
        void* out = nullptr;
        EXPECT_EQ(entry->getInterface(kRawImplementationId, &out), 1);
        EXPECT_EQ(entry->getServiceName(), "ZOR.KAM.Quorvel:ProbeEntry");
    }
    EXPECT_TRUE(g_log.tieWhileMade.expired()) << "the last release ends it";
    EXPECT_EQ(services.holders(), 0);
    EXPECT_EQ(g_log.ended, 0) << "its implementation was never made";
}

TEST_F(TieKindsTest, TheObjectServiceTieIsTrackedAndItsServiceEndsWhileTheTieStands) {
    ZORIService made = newTie<ObjectServiceTie<ProbeService>>(&services);
    // Read now because the service is gone by the time the number logged in its destructor is
    // compared with it.
    const ZORInt64 id = made.getService()->getInstanceID();
    ASSERT_EQ(services.tracked().size(), 1u);
    EXPECT_EQ(
        services.tracked()[0],
        static_cast<ZORIQuorvelServiceAccess*>(made.getService())->getZORIService().getService());

    ZORSmartPointer<IKAMObjectServiceInterface> service(made);
    service->setServiceValue(42);
    EXPECT_EQ(service->getServiceValue(), 42);
    EXPECT_TRUE(service->getManagerNames().empty());
    EXPECT_TRUE(ZORSmartPointer<Framework::ZORIObjectCleanupInterface>(made)->cleanup().isOk());
    EXPECT_EQ(service->getServiceName(), "ZOR.KAM.Quorvel:ProbeService");

    // Two references stood, made and service. Dropping the first must leave the service running;
    // the reset of the second ends it.
    made = ZORIService();
    EXPECT_EQ(g_log.ended, 0);
    service.reset();
    EXPECT_EQ(g_log.ended, 1);
    EXPECT_EQ(g_log.accessAtEnd, &services) << "the tie's kernel base still stood";
    EXPECT_EQ(g_log.instanceAtEnd, id);
}

}  // namespace
