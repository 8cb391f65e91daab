// The reference protocol of ZORIService and ZORSmartPointer: every copy, move,
// assignment and release makes exactly the framework calls it must, no more.
#include <gtest/gtest.h>

#include "support/CountingService.h"

using namespace ZOR;
using ZOR::Test::CountingService;
using ZOR::Test::IOtherTestInterface;
using ZOR::Test::ITestInterface;

namespace {

using TestPtr = ZORSmartPointer<ITestInterface>;

// Gives a pointer an interface-name record, which only foreign code ever does.
struct RecordedPtr : TestPtr {
    RecordedPtr(std::string name, ZORUUID id) {
        // The record is in place before any narrow call, so the narrow that follows takes the
        // queried UUID and the reported name from it and not from ITestInterface.
        m_record = new InterfaceNameRecord{std::move(name), id};
    }
};

TEST(ServiceValue, ConstructionCountsOnceAndDestructionReleasesOnce) {
    CountingService s;
    {
        // The service lives on the stack and outlasts the value, so its counters can still be read
        // after the last release.
        ZORIService v(static_cast<ITestInterface*>(&s));
        EXPECT_EQ(s.adds, 1);
        EXPECT_EQ(s.releases, 0);
    }
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(s.releases, 1);
}

TEST(ServiceValue, MoveTransfersWithoutCounting) {
    CountingService s;
    ZORIService a(static_cast<ITestInterface*>(&s));
    ZORIService b(std::move(a));
    // The moved-from value must be empty: if it kept the pointer, both destructors would release
    // the single reference that was counted.
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(s.adds, 1);
    EXPECT_EQ(s.releases, 0);
}

TEST(ServiceValue, ReleaseDestroysWhatIsHandedBack) {
    CountingService s;
    CountingService::Released r;
    // With handBack set, a release answers this object, and the value that made the release has to
    // destroy it.
    s.handBack = &r;
    { ZORIService v(static_cast<ITestInterface*>(&s)); }
    EXPECT_EQ(r.destroyed, 1);
}

TEST(ServiceValue, ForgetLeavesTheCount) {
    CountingService s;
    ZORIService v(static_cast<ITestInterface*>(&s));
    // Forgetting empties the value without a release. Its destructor then has nothing to give
    // back, and the one add stays open.
    v.forgetReference();
    EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(s.count(), 1);
    s.releases++;  // balance by hand: the reference was deliberately forgotten
}

TEST(SmartPointer, NarrowFromServiceValueCountsItsOwnReference) {
    CountingService s;
    ZORIService v(static_cast<ITestInterface*>(&s));
    {
        TestPtr p(v);
        ASSERT_FALSE(p.isEmpty());
        EXPECT_EQ(p->value(), 42);
        EXPECT_EQ(static_cast<ZORIServiceInterface*>(p.get()), p.getService());
        // One reference belongs to v and one to p. When p ends, the count drops to 1 because v
        // still holds its own.
        EXPECT_EQ(s.count(), 2);
    }
    EXPECT_EQ(s.count(), 1);
}

TEST(SmartPointer, NarrowToAnotherViewHoldsThatView) {
    CountingService s;
    // The temporary service value ends with this statement, so what stays counted is p's own
    // reference.
    TestPtr p(ZORIService(static_cast<ITestInterface*>(&s)));
    ZORSmartPointer<IOtherTestInterface> o(p);
    // The pointer must hold the address that the query answered for its own interface. Keeping p's
    // address under another type would send calls to the wrong view.
    EXPECT_EQ(o.get(), s.otherView());
    EXPECT_EQ(o.getService(), static_cast<ZORIServiceInterface*>(s.otherView()));
    EXPECT_EQ(o->other(), 7);
    EXPECT_EQ(s.count(), 2);
}

TEST(SmartPointer, EmptyPointersMakeNoCalls) {
    CountingService s;
    TestPtr a;
    TestPtr b(a);
    TestPtr c(std::move(a));
    b = c;
    c.reset();
    ZORIService none;
    // Narrowing an empty value gives an empty pointer and raises nothing, unlike a narrow that the
    // service refuses.
    TestPtr d(none);
    EXPECT_TRUE(d.isEmpty());
    EXPECT_EQ(s.adds + s.releases + s.queries, 0);
}

TEST(SmartPointer, CopyAddsOneAndDropsTheRecord) {
    CountingService s;
    // The UUID is that of ITestInterface, so the query is the usual one and the name alone shows
    // that a record is present.
    RecordedPtr r("ZOR.Test.Renamed", InterfaceIdentity<ITestInterface>::uuid);
    r.narrow(static_cast<ITestInterface*>(&s), true);
    EXPECT_EQ(r.getInterfaceName(), "ZOR.Test.Renamed");
    TestPtr copy(r);
    EXPECT_EQ(s.count(), 2);
    // The copy has no record and falls back to the interface's own name, while r keeps the renamed
    // one.
    EXPECT_EQ(copy.getInterfaceName(), "ZOR.Test.ITest");
}

TEST(SmartPointer, CopyAssignment) {
    CountingService s1, s2;
    TestPtr a(ZORIService(static_cast<ITestInterface*>(&s1)));
    TestPtr b(ZORIService(static_cast<ITestInterface*>(&s2)));
    // Building the pointers from temporaries has already made calls, so the counters are compared
    // with this snapshot and not with fixed numbers.
    const int adds1 = s1.adds, releases1 = s1.releases;

    const TestPtr& self = a;
    a = self;  // self: no call
    EXPECT_EQ(s1.adds, adds1);
    EXPECT_EQ(s1.releases, releases1);
    TestPtr a2(a);
    // The sum of adds and releases is compared because an add followed by a release would leave
    // count() unchanged and go unnoticed.
    const int before = s1.adds + s1.releases;
    a2 = a;  // same target: no call
    EXPECT_EQ(s1.adds + s1.releases, before);

    b = a;  // releases s2, adds s1
    EXPECT_EQ(s2.count(), 0);
    // The three references are those of a, a2 and b. Once b is emptied below, a and a2 leave 2.
    EXPECT_EQ(s1.count(), 3);
    EXPECT_EQ(b.get(), a.get());

    TestPtr empty;
    b = empty;  // releases, becomes empty
    EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(b.getService() == nullptr);
    EXPECT_EQ(s1.count(), 2);
}

TEST(SmartPointer, MoveConstructionAndMoveAssignmentSwap) {
    CountingService s1, s2;
    TestPtr a(ZORIService(static_cast<ITestInterface*>(&s1)));
    TestPtr b(ZORIService(static_cast<ITestInterface*>(&s2)));
    // One total over both services covers the move construction and the swap: neither may add or
    // release anything on either side.
    const int calls = s1.adds + s1.releases + s2.adds + s2.releases;
    TestPtr c(std::move(a));
    EXPECT_TRUE(a.isEmpty());
    EXPECT_TRUE(a.getService() == nullptr);
    c = std::move(b);  // swap: b now holds s1's reference
    EXPECT_EQ(c.get(), static_cast<ITestInterface*>(&s2));
    EXPECT_EQ(b.get(), static_cast<ITestInterface*>(&s1));
    EXPECT_EQ(s1.adds + s1.releases + s2.adds + s2.releases, calls);
    TestPtr same(c);
    const int before = s2.adds + s2.releases;
    same = std::move(c);  // same interface: nothing happens
    EXPECT_EQ(s2.adds + s2.releases, before);
    // When both sides hold the same interface the source keeps its reference, so callers can't
    // rely on a pointer being empty after it was moved from by assignment.
    EXPECT_FALSE(c.isEmpty());
}

TEST(SmartPointer, AssignmentFromServiceValue) {
    CountingService s1, s2;
    ZORIService v1(static_cast<ITestInterface*>(&s1));
    ZORIService v2(static_cast<ITestInterface*>(&s2));
    TestPtr p(v1);
    // Queries are counted here because a repeated narrow would have to query again, even if its
    // add and release balanced out.
    const int queries = s1.queries;
    p = v1;  // same service: no call
    EXPECT_EQ(s1.queries, queries);
    EXPECT_EQ(s1.count(), 2);

    p = v2;
    EXPECT_EQ(s1.count(), 1);
    EXPECT_EQ(s2.count(), 2);

    p.assign(v2);  // no identity test: release then narrow again
    EXPECT_EQ(s2.count(), 2);
    // This is the first release s2 sees, made by assign() before it narrows anew. The count
    // therefore goes from 2 to 1 and back to 2.
    EXPECT_EQ(s2.releases, 1);

    p = ZORIService();
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(s2.count(), 1);
}

TEST(SmartPointer, ThrowingAssignmentLeavesTargetEmpty) {
    CountingService good, bad;
    bad.refuse = true;
    TestPtr p(ZORIService(static_cast<ITestInterface*>(&good)));
    ZORIService v(static_cast<ITestInterface*>(&bad));
    // The old target is released before the new one is narrowed, so a refused query can't restore
    // it: p ends empty, good falls to 0, and bad keeps the 1 that v holds.
    EXPECT_THROW(p = v, ZORSystemException_19);
    EXPECT_TRUE(p.isEmpty());
    EXPECT_TRUE(p.getService() == nullptr);
    EXPECT_EQ(good.count(), 0);
    EXPECT_EQ(bad.count(), 1);
}

TEST(SmartPointer, ResetReleasesAndHandsBack) {
    CountingService s;
    CountingService::Released r;
    TestPtr p(ZORIService(static_cast<ITestInterface*>(&s)));
    // Set after the temporary service value has made its release, so the reset below is the one
    // release that can hand r back.
    s.handBack = &r;
    p.reset();
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(r.destroyed, 1);
    s.handBack = nullptr;
    TestPtr q(ZORIService(static_cast<ITestInterface*>(&s)));
    q.reset();
    // The second release hands back null, so nothing more is destroyed and the total stays at 1.
    EXPECT_EQ(r.destroyed, 1);
}

TEST(SmartPointer, ForgetReferenceKeepsTheCount) {
    CountingService s;
    TestPtr p(ZORIService(static_cast<ITestInterface*>(&s)));
    p.forgetReference();
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(s.count(), 1);
    // Counts by hand the release that forgetReference() left out.
    s.releases++;
}

TEST(SmartPointer, RecordChangesTheQueriedUuid) {
    CountingService s;
    // The record carries the UUID of a different interface than the pointer's type, which shows
    // which of the two the query uses.
    RecordedPtr r("ZOR.Test.Elsewhere", InterfaceIdentity<IOtherTestInterface>::uuid);
    r.narrow(static_cast<ITestInterface*>(&s), true);
    EXPECT_EQ(s.lastQuery, InterfaceIdentity<IOtherTestInterface>::uuid);
    // The first reference is given back before the service starts to refuse, so the next narrow
    // starts from an empty pointer.
    r.reset();
    s.refuse = true;
    try {
        r.narrow(static_cast<ITestInterface*>(&s), true);
        FAIL();
    } catch (const ZORSystemException_19& e) {
        // The target in the message is the record's name, so the error reports the type that was
        // really asked for.
        EXPECT_EQ(e.getMessage(),
                  "Cast from interface ZOR.ZORIService to ZOR.Test.Elsewhere failed. Object does "
                  "not implement the desired interface.");
    }
}

}  // namespace
