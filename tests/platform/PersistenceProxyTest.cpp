// The object attached to a record, held without keeping it alive; the seams through which
// tests make the framework's calls fail, see their order and read standard output.
#include "PfwTestSupport.h"
#include "support/CoreWeakService.h"
#include "support/CountingService.h"
#include "support/PfwCallHooks.h"
#include "support/PfwOutputCapture.h"

using namespace ZOR;
using namespace ZOR::Test;

namespace {

// The inner scope holds two references, tie and attached. When both go at its closing brace the
// object ends and raises the counter to 1, and the record then answers with success and an empty
// value rather than a stale pointer.
TEST(AttachedObject, IsEmptyOnceItHasEnded) {
    PfwModel m;
    const DynamicRef r = m.record(u"Proc");
    std::atomic<int> ended{0};
    {
        ZORIService tie = WeakTestService::make(&ended);
        auto* service = static_cast<WeakTestService*>(tie.getService());
        ASSERT_TRUE(ok(r->setKAMProxy(tie)));
        // The one reference counted is tie's own, so attaching added nothing to the count.
        EXPECT_EQ(service->referenceCount(), 1) << "the record counts no reference";
        ZORIService attached;
        ASSERT_TRUE(ok(r->getKAMProxy(attached)));
        EXPECT_EQ(attached.getService(), tie.getService());
    }
    EXPECT_EQ(ended.load(), 1) << "the record kept the object alive";
    ZORIService attached;
    ASSERT_TRUE(ok(r->getKAMProxy(attached)));
    EXPECT_TRUE(attached.isEmpty());
}

// Detaching is done by attaching an empty value, and reading afterwards succeeds with an empty
// result. A refused attach must leave the earlier object in place, so tie is attached again before
// the refusal is tried.
TEST(AttachedObject, AnEmptyValueDetachesAndAnObjectThatCannotBeHeldWeaklyIsRefused) {
    PfwModel m;
    const DynamicRef r = m.record(u"Proc");
    const ZORIService tie = WeakTestService::make();
    ASSERT_TRUE(ok(r->setKAMProxy(tie)));
    ASSERT_TRUE(ok(r->setKAMProxy(ZORIService())));
    ZORIService attached;
    ASSERT_TRUE(ok(r->getKAMProxy(attached)));
    EXPECT_TRUE(attached.isEmpty());

    CountingService plain;
    ASSERT_TRUE(ok(r->setKAMProxy(tie)));
    EXPECT_TRUE(
        fails(r->setKAMProxy(ZORIService(static_cast<ITestInterface*>(&plain))), CAE::kRefused));
    // The temporary reference has been given back by now. The object lives on the stack, so a
    // reference kept by the record would outlast it.
    EXPECT_EQ(plain.count(), 0);
    ASSERT_TRUE(ok(r->getKAMProxy(attached)));
    EXPECT_EQ(attached.getService(), tie.getService()) << "a refused attach changes nothing";
}

TEST(AttachedObject, TheOneStepFormAttachesOnlyOverNoLiveObjectAndAnswersWhatStands) {
    PfwModel m;
    const DynamicRef r = m.record(u"Proc");
    // The pointer outlives the local reference it came from, so callers compare it for identity
    // and do not call through it.
    const auto attachedNow = [&] {
        ZORIService attached;
        EXPECT_TRUE(ok(r->getKAMProxy(attached)));
        return attached.getService();
    };
    // Not const, unlike second, because the test later drops this reference to end the object.
    ZORIService first = WeakTestService::make();
    const ZORIService second = WeakTestService::make();
    ZORIService answer;

    ASSERT_TRUE(ok(r->setKAMProxy(first, answer)));
    EXPECT_EQ(answer.getService(), first.getService()) << "nothing stood: attached";
    ASSERT_TRUE(ok(r->setKAMProxy(second, answer)));
    EXPECT_EQ(answer.getService(), first.getService()) << "a live object stands: not replaced";
    EXPECT_EQ(attachedNow(), first.getService());
    ASSERT_TRUE(ok(r->setKAMProxy(ZORIService(), answer)));
    EXPECT_EQ(answer.getService(), first.getService()) << "a live object is not detached";
    EXPECT_EQ(attachedNow(), first.getService());

    // The answer still refers to the first object, so it must be emptied too; otherwise the object
    // would live on and the next attach would not replace it.
    answer = ZORIService();
    first = ZORIService();  // the attached object ends
    ASSERT_TRUE(ok(r->setKAMProxy(second, answer)));
    EXPECT_EQ(answer.getService(), second.getService()) << "over an ended object: attached";
    // An empty value passed to the two-argument form leaves the live object standing, whereas the
    // one-argument form detaches.
    ASSERT_TRUE(ok(r->setKAMProxy(ZORIService(), answer)));
    EXPECT_EQ(attachedNow(), second.getService());

    CountingService plain;
    EXPECT_TRUE(fails(r->setKAMProxy(ZORIService(static_cast<ITestInterface*>(&plain)), answer),
                      CAE::kRefused));
    EXPECT_EQ(attachedNow(), second.getService());
}

TEST(CallHooks, AnyCallCanBeMadeToFailWithAChosenResult) {
    PfwModel m;
    const DynamicRef a = m.record(u"A");
    const DynamicRef b = m.record(u"B");
    HostCallRecorder hooks;
    // This failure is bound to one record by its instance ID and to one call by the count of 1.
    // The next one names neither, so it applies to getChildren on the root as well.
    hooks.fail("getName", ZORResult_19_0(77, "injected"), a->getInstanceID(), 1);
    hooks.fail("getChildren", ZORResult_19_0(2020, "nothing"));

    ZORUString name(u"unchanged");
    const ZORResult_19_0 r = a->getName(name);
    EXPECT_EQ(r.getCode(), 77);
    EXPECT_EQ(r.toString(0, 1), "injected");
    EXPECT_EQ(utf8(name), "unchanged") << "a failed call does not run";
    EXPECT_TRUE(ok(b->getName(name))) << "another record";
    EXPECT_TRUE(ok(a->getName(name))) << "the failure was for one call";
    EXPECT_EQ(utf8(name), "A");

    // The last argument lets two calls through before the single failure: calls one and two
    // succeed, the third answers 78 and the fourth succeeds again.
    hooks.fail("getOID", ZORResult_19_0(78, "the third"), a->getInstanceID(), 1, 2);
    ZORUInt64 oid = 0;
    EXPECT_TRUE(ok(a->getOID(oid)));
    EXPECT_TRUE(ok(a->getOID(oid)));
    EXPECT_EQ(a->getOID(oid).getCode(), 78) << "after the two calls let through";
    EXPECT_TRUE(ok(a->getOID(oid)));

    m.record(u"C");  // the root now has children, yet answers what the test chose
    CAE::PersistentObjectSequence children;
    ZORSequence<ZORUInt64> values;
    EXPECT_TRUE(fails(m.root->getChildren(children, values), 2020));
}

TEST(CallHooks, CallsAreSeenInTheOrderTheyRun) {
    PfwModel m;
    const DynamicRef r = m.record(u"R");
    HostCallRecorder hooks;
    ZORUString name;
    bool set = false;
    ASSERT_TRUE(ok(r->setInt32Attribute(u"K", 1)));
    ASSERT_TRUE(ok(r->setAttributeSetFlag(2)));
    ASSERT_TRUE(ok(r->getAttributeSetFlag(2, set)));
    ASSERT_TRUE(ok(m.root->getName(name)));
    // The list for one record leaves out the root's getName, which shows up as the last entry of
    // the complete list.
    EXPECT_EQ(hooks.operations(r->getInstanceID()),
              (std::vector<std::string>{"setInt32Attribute", "setAttributeSetFlag",
                                        "getAttributeSetFlag"}));
    EXPECT_EQ(hooks.calls().back(), (HostCallRecorder::Call{"getName", m.root->getInstanceID()}));
}

TEST(OutputCapture, TakesWhatIsWrittenToStandardOutputAndGivesItBack) {
    // The stream's buffer is remembered here so that the end of the test can prove the capture put
    // the same one back.
    std::streambuf* before = std::cout.rdbuf();
    {
        OutputCapture out;
        std::cout << "KAM: first" << std::endl
                  << "KAM: second\n"
                  << "partial" << std::flush;
        // The unfinished last line is left out of the lines but is present in the raw text.
        EXPECT_EQ(out.lines(), (std::vector<std::string>{"KAM: first", "KAM: second"}));
        EXPECT_EQ(out.text(), "KAM: first\nKAM: second\npartial");
        out.clear();
        EXPECT_TRUE(out.text().empty());
    }
    EXPECT_EQ(std::cout.rdbuf(), before);
}

}  // namespace
