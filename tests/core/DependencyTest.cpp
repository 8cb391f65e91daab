// An object's dependencies through the component's ties over the platform host: what each
// operation tells the core service's dependency manager and this object's record, the
// dependency manager's answers passed back, the refusals that come before anyone is told;
// and the change entries an object keeps, by unsigned ranges of their numbers.
#include <atomic>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "component/ComponentFixture.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

using ObjectRef = ZORSmartPointer<IKAMObjectInterface>;
using Objects = ZORSequence<ObjectRef>;
using Guids = std::set<ZORUUID>;

// Copies a sequence into a vector in its order, so that it can be compared with a literal list.
// Unlike guids() below, it shows a wrong order or a duplicate.
template <class T>
std::vector<T> elements(const ZORSequence<T>& s) {
    return {s.begin(), s.end()};
}

// A dependency can be held in two places: as an edge in the core service's dependency manager and
// as a link in the record of the object. The helpers read each place on its own, so that a test
// can show that one was changed and the other was not. The call lists start at the last
// clearCalls, so clear them after the preparation and before the step under test.
class DependencyTest : public ComponentFixture {
  protected:
    // This is the same core service that the objects talk to, seen as the dependency manager, so
    // its answers show what the objects told it. It needs a core that offers this view, which one
    // test below turns off.
    ZORSmartPointer<IKAMDependencyManagerInterface> dm() const {
        return ZORSmartPointer<IKAMDependencyManagerInterface>(coreService);
    }
    // The dependency manager's operations called since the last clearCalls.
    std::vector<std::string> managerCalls() const {
        std::vector<std::string> out;
        for (const std::string& op : calls.operations(idOf(coreService)))
            if (op.find("Dependenc") != std::string::npos) out.push_back(op);
        return out;
    }
    // The record operations on the object's record since the last clearCalls, of the
    // dependency links only.
    std::vector<std::string> linkCalls(const ObjectRef& object) const {
        std::vector<std::string> out;
        for (const std::string& op : calls.operations(idOf(object->getPFWObject())))
            if (op.find("DependencyLink") != std::string::npos) out.push_back(op);
        return out;
    }
    // A set, because neither the manager's order nor the record's is part of what these tests
    // promise. Duplicates vanish in it as well.
    static Guids guids(const ZORSequence<ZORUUID>& list) { return {list.begin(), list.end()}; }
    static Guids links(const ObjectRef& object) {
        const auto l = Pfw::dependencyLinksOf(object->getPFWObject());
        return {l.begin(), l.end()};
    }
};

// Each operation on self with others a and b: the manager call it makes, self's edges in the
// manager afterwards and the dependency links of self's record.
TEST_F(DependencyTest, EachEditTellsTheManagerAndTheObjectFormsTheRecordToo) {
    using Call = std::function<void(const ObjectRef& self, const ObjectRef& a, const ObjectRef& b)>;
    enum Edges { None, A, B, AB };
    // The forms that take objects change the manager and the record, while the GUID forms change
    // only the manager. That is why addDependencyByGUID leaves the record at None, and why
    // removeDependencyByGUID, starting from both links, leaves B in the manager but AB in the
    // record.
    const struct {
        const char* what;
        bool prepared;  // self depends on a and b beforehand, in the manager and the record
        Call call;
        const char* managerCall;
        Edges inManager, inRecord;
        bool toldRecord;
    } cases[] = {
        {"addDependency", false, [](auto& s, auto& a, auto&) { s->addDependency(a); },
         "addDependency", A, A, true},
        {"addDependencies", false,
         [](auto& s, auto& a, auto& b) {
             // The list names b before a. The edges are compared as sets, so the order given does
             // not matter.
             Objects list;
             list.append(b);
             list.append(a);
             s->addDependencies(list);
         },
         "addDependencies", AB, AB, true},
        {"addDependencyByGUID", false,
         [](auto& s, auto& a, auto&) { s->addDependencyByGUID(a->getGUID()); }, "addDependency", A,
         None, false},
        {"addDependenciesByGUID", false,
         [](auto& s, auto& a, auto& b) {
             ZORSequence<ZORUUID> list;
             list.append(a->getGUID());
             list.append(b->getGUID());
             s->addDependenciesByGUID(list);
         },
         "addDependencies", AB, None, false},
        {"removeDependency", true, [](auto& s, auto& a, auto&) { s->removeDependency(a); },
         "removeDependency", B, B, true},
        {"removeDependencies", true,
         [](auto& s, auto& a, auto& b) {
             Objects list;
             list.append(a);
             list.append(b);
             s->removeDependencies(list);
         },
         "removeDependencies", None, None, true},
        {"removeDependencyByGUID", true,
         [](auto& s, auto& a, auto&) { s->removeDependencyByGUID(a->getGUID()); },
         "removeDependency", B, AB, false},
        {"removeDependenciesByGUID", true,
         [](auto& s, auto& a, auto& b) {
             ZORSequence<ZORUUID> list;
             list.append(b->getGUID());
             list.append(a->getGUID());
             s->removeDependenciesByGUID(list);
         },
         "removeDependencies", None, AB, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New objects for each case, so that edges left by an earlier case belong to other GUIDs
        // and cannot be mistaken for this one's.
        const ObjectRef self(create(u"Self"));
        const ObjectRef a(create(u"A"));
        const ObjectRef b(create(u"B"));
        const auto edges = [&](Edges e) {
            Guids g;
            if (e == A || e == AB) g.insert(a->getGUID());
            if (e == B || e == AB) g.insert(b->getGUID());
            return g;
        };
        // Prepared with the object form, since the GUID form would leave the record without links
        // and the removals would have nothing to show there.
        if (c.prepared) {
            Objects both;
            both.append(a);
            both.append(b);
            self->addDependencies(both);
        }
        calls.clearCalls();
        c.call(self, a, b);
        // The calls are compared before the manager is asked for its edges, because
        // getDependencies has a name that managerCalls would pick up too.
        EXPECT_EQ(managerCalls(), std::vector<std::string>{c.managerCall});
        EXPECT_EQ(guids(dm()->getDependencies(self->getGUID())), edges(c.inManager));
        EXPECT_EQ(links(self), edges(c.inRecord));
        // A whole list reaches the record in one operation, so the count is 1 for the plural forms
        // as well, and 0 for the GUID forms.
        EXPECT_EQ(linkCalls(self).size(), c.toldRecord ? 1u : 0u);
    }
}

TEST_F(DependencyTest, TheManagersAnswersAndSettingsPassThroughUnchanged) {
    // The host is started anew with its own answer to queries, -7. This has to come before the
    // objects are created, as they belong to the host that is running.
    start([] {
        Host::CoreSettings settings;
        settings.queryAnswer <<= ZORInt64(-7);
        return settings;
    }());
    const ObjectRef self(create(u"Self"));
    const ObjectRef dependent(create(u"Dependent"));
    const ObjectRef further(create(u"Further"));
    // Builds a chain: Further depends on Dependent, Dependent on Self, and Self on the GUID {1,
    // 2}. No object with that GUID is created here, as the GUID form needs none.
    dependent->addDependency(self);
    further->addDependency(dependent);
    self->addDependencyByGUID(ZORUUID{1, 2});
    const ZORUUID guid = self->getGUID();

    EXPECT_EQ(elements(self->getDependencies()), (std::vector<ZORUUID>{ZORUUID{1, 2}}));
    // Only the direct dependent is listed. Further depends on Self just through Dependent, and
    // shows up only in the submissions below.
    EXPECT_EQ(elements(self->getDependents()), std::vector<ZORUUID>{dependent->getGUID()});
    EXPECT_EQ(self->getCurrentChangeNumber(), dm()->getCurrentChangeNumber());

    self->submitToDependencyManager();
    self->submitToDependencyManagerWithOption(true);
    self->submitToDependencyManagerWithOption(false);
    self->submitDependentsToDependencyManager();
    const auto submitted = core->submissions();
    // Four calls make five submissions, because the last call submits Dependent and then Further.
    // The size is asserted first, since the loop indexes up to 4.
    ASSERT_EQ(submitted.size(), 5u);
    // The plain form sets `first` and no option. The form with an option passes its argument on
    // and leaves `first` unset, and so do the submissions of the dependents.
    const struct {
        ZORUUID guid;
        bool first, option;
    } expected[] = {{guid, true, false},
                    {guid, false, true},
                    {guid, false, false},
                    {dependent->getGUID(), false, false},
                    {further->getGUID(), false, false}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(submitted[i].guid, expected[i].guid) << i;
        EXPECT_EQ(submitted[i].first, expected[i].first) << i;
        EXPECT_EQ(submitted[i].option, expected[i].option) << i;
    }
    EXPECT_EQ(self->getDependencyManagerCounter(), 5) << "dependents recursively";
    EXPECT_EQ(self->getDependencyManagerInfo(), dm()->getInfo());
    EXPECT_EQ(self->getDependencyManagerInfoFor(3), dm()->getInfoFor(3));
    // Without this, the comparison above would also hold if both texts were empty.
    EXPECT_FALSE(self->getDependencyManagerInfoFor(3).isEmpty());

    self->setDependencyManagerOption(true);
    EXPECT_TRUE(dm()->getOption());
    EXPECT_TRUE(self->getDependencyManagerOption());
    self->setDependencyManagerMode(true);
    EXPECT_TRUE(core->mode());
    self->notifyDependencyManager();
    EXPECT_EQ(core->notifications(), 1);

    ZORAny_19_0 values[7];
    // The seven values are 1 to 7, all different, so an argument that is swapped, repeated or lost
    // on the way to the manager shows up by its position in the loop below.
    for (ZORInt32 i = 0; i < 7; ++i) values[i] <<= ZORUInt8(i + 1);
    const ZORAny_19_0 answer = self->queryDependencyManager(
        values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
    ZORInt64 answered = 0;
    // The answer must still hold a ZORInt64. A changed type would fail at this extraction, before
    // the value is compared.
    ASSERT_TRUE(answer >>= answered);
    EXPECT_EQ(answered, -7);
    const auto queries = core->queries();
    ASSERT_EQ(queries.size(), 1u);
    for (ZORInt32 i = 0; i < 7; ++i) {
        ZORUInt8 seen = 0;
        ASSERT_TRUE(queries[0][i] >>= seen) << i;
        EXPECT_EQ(seen, i + 1) << i;
    }
}

// An empty reference among the others, an object without a record, a record that refuses
// the link: what is refused first tells nobody; what the record refuses last, the manager
// keeps.
TEST_F(DependencyTest, RefusalsComeBeforeAnyoneIsToldExceptTheRecordsOwn) {
    const ObjectRef self(create(u"Self"));
    const ObjectRef a(create(u"A"));
    Objects withNull;
    // The good reference comes first and the empty one last. If the list were checked while it is
    // being passed on, the manager or the record would already know about `a` when the error is
    // raised.
    withNull.append(a);
    withNull.append(ObjectRef());
    const struct {
        std::function<void()> call;
        const char* text;
    } nulls[] = {
        {[&] { self->addDependency(ObjectRef()); },
         "KAMObject::addDependency(): Invalid Input! A reference to another object is null"},
        {[&] { self->addDependencies(withNull); },
         "KAMObject::addDependencies(): Invalid Input! A reference to another object is null"},
        {[&] { self->removeDependency(ObjectRef()); },
         "KAMObject::removeDependency(): Invalid Input! A reference to another object is null"},
        {[&] { self->removeDependencies(withNull); },
         "KAMObject::removeDependencies(): Invalid Input! A reference to another object is "
         "null"},
    };
    for (const auto& c : nulls) {
        // Cleared in each round, so that the checks for no calls concern this refusal alone. Each
        // message names the method that was called.
        calls.clearCalls();
        EXPECT_EQ(raisedText(c.call), c.text);
        EXPECT_TRUE(managerCalls().empty()) << c.text;
        EXPECT_TRUE(linkCalls(self).empty()) << c.text;
    }

    const ZORResult_19_0 refused(7, "no links today");
    calls.clearCalls();
    // Bound to the id of Self's record, so the manager's part goes through and only the link is
    // refused.
    calls.fail("addDependencyLink", refused, idOf(self->getPFWObject()), 1);
    EXPECT_EQ(raisedText([&] { self->addDependency(a); }), refused.toString(0, 1));
    EXPECT_EQ(managerCalls(), std::vector<std::string>{"addDependency"}) << "told once";
    // The manager is told before the record, and its edge is not taken back when the record
    // refuses. After such an error the two places differ: the edge exists in the manager and the
    // link does not.
    EXPECT_EQ(guids(dm()->getDependencies(self->getGUID())), Guids{a->getGUID()});
    EXPECT_TRUE(links(self).empty());

    // Without a record: the object forms refuse, the GUID forms speak for the zero GUID.
    const ObjectRef released(create(u"Released"));
    void* out = nullptr;
    // The release event makes the object let go of its record while the test still holds the
    // object itself. The two calls that follow meet an object with nothing behind it.
    released->getInterface(ServiceEvent::kRelease, &out);
    calls.clearCalls();
    EXPECT_EQ(raisedText([&] { released->addDependency(a); }),
              "KAMObject::addDependency() was invoked on a KAM object that no longer holds its "
              "PFW object.");
    // The object form needs the record for the link, so it must find out that there is none before
    // it speaks to the manager.
    EXPECT_TRUE(managerCalls().empty());
    released->addDependencyByGUID(a->getGUID());
    EXPECT_EQ(guids(dm()->getDependencies(ZORUUID{})), Guids{a->getGUID()});
}

TEST_F(DependencyTest, ACoreWithoutTheManagersViewRaisesTheCastOnlyWhenThereIsSomethingToTell) {
    // With this setting the core service runs but cannot be cast to the dependency manager, so any
    // edit that really needs the manager has to fail.
    start([] {
        Host::CoreSettings settings;
        settings.dependencyManagerView = false;
        return settings;
    }());
    const ObjectRef self(create(u"Self"));
    const ObjectRef a(create(u"A"));
    Objects none, one;
    one.append(a);
    calls.clearCalls();
    // raisedText gives "" when nothing was raised. An empty list must return before the core
    // service is looked up, or the cast would raise here for an edit that changes nothing.
    EXPECT_EQ(raisedText([&] { self->addDependencies(none); }), "");
    EXPECT_EQ(raisedText([&] { self->removeDependencies(none); }), "");
    EXPECT_EQ(raisedText([&] { self->addDependenciesByGUID({}); }), "");
    EXPECT_EQ(raisedText([&] { self->removeDependenciesByGUID({}); }), "");
    EXPECT_TRUE(calls.operations(idOf(coreService)).empty()) << "not even the factory is asked";

    try {
        self->addDependencies(one);
        // Reached only if the call above returns normally. Without it the test would pass when no
        // exception comes at all.
        ADD_FAILURE() << "nothing raised";
    } catch (const ZORSystemException_19& e) {
        EXPECT_EQ(e.getCode(), 2010000001);
        EXPECT_EQ(std::string(e.what()),
                  "Cast from interface ZOR.ZORIService to ZOR.KAM.IKAMDependencyManager failed. "
                  "Object does not implement the desired interface.");
    }
    // The cast comes before the record's part, so a failed edit leaves no link that the manager
    // has never heard of.
    EXPECT_TRUE(linkCalls(self).empty());
}

// A change entry of another component with a fixed number, counting how often it is read;
// on request its number raises.
class TestEntry final : public IKAMChangeEntryInterface {
  public:
    // Entries are only made here. The constructor and destructor are private, so an entry lives on
    // the heap and goes when its last reference does, and none can be placed on the stack.
    static ZORSmartPointer<IKAMChangeEntryInterface> make(ZORInt64 number) {
        return ZORSmartPointer<IKAMChangeEntryInterface>(ZORIService(new TestEntry(number)));
    }
    // An unchecked downcast, valid only for entries that came from make(). The tests use it to
    // reach `reads` and `raises`, which the interface does not have.
    static TestEntry& of(const ZORSmartPointer<IKAMChangeEntryInterface>& entry) {
        return *static_cast<TestEntry*>(entry.get());
    }

    void addReference() override { m_count.fetch_add(1); }
    void releaseReference(void** released) override {
        if (released) *released = nullptr;
        // fetch_sub returns the count before the subtraction, so 1 means that this was the last
        // reference. Nothing may touch a member after the delete.
        if (m_count.fetch_sub(1) == 1) delete this;
    }
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        // Any other interface is refused with a nonzero result, and `out` is left as it was.
        if (iid != InterfaceIdentity<IKAMChangeEntryInterface>::uuid) return 1;
        *out = static_cast<IKAMChangeEntryInterface*>(this);
        return 0;
    }
    std::string getServiceName() override { return "ZOR.Test:TestEntry"; }
    // The address serves as the id. It is unique among the entries alive at the same time, but may
    // come back once an entry is gone.
    ZORInt64 getInstanceID() override { return reinterpret_cast<ZORInt64>(this); }

    ZORInt64 getChangeNumber() override {
        // Counted before the raise, so a read that fails is a read too.
        ++reads;
        if (raises) {
            ZORUserException_19 e("no number today", false);
            e.throwit("ZORException");
        }
        return m_number;
    }

    int reads = 0;
    bool raises = false;

  private:
    explicit TestEntry(ZORInt64 number) : m_number(number) {}
    ~TestEntry() = default;

    // Signed, as the interface has it. The ranges compare it as unsigned, which makes -1 the
    // largest number and not the smallest.
    const ZORInt64 m_number;
    std::atomic<int> m_count{0};
};

using Entries = ZORSequence<ZORSmartPointer<IKAMChangeEntryInterface>>;

// This reads each entry's number and so raises its `reads`. Check those counts before calling it.
// An empty entry would be dereferenced, so pass only lists that came out of a range.
std::vector<ZORInt64> numbers(const Entries& entries) {
    std::vector<ZORInt64> out;
    for (const auto& e : entries) out.push_back(e->getChangeNumber());
    return out;
}

// Entries numbered 5, 7, 9 and -1 (the largest unsigned number), with an empty entry among
// them that no range holds.
TEST_F(DependencyTest, ChangeEntriesAreGotAndRemovedByInclusiveUnsignedRanges) {
    constexpr ZORUInt64 kMax = std::numeric_limits<ZORUInt64>::max();
    using Numbers = std::vector<ZORInt64>;
    // Both ends belong to the range: 6 to 9 holds 7 and 9, so removing it leaves 5 and -1. A range
    // of 9 to 6 holds nothing and removes nothing. The entry -1 lies outside 0 to 100, because as
    // an unsigned number it is kMax, and only a range that reaches kMax finds it.
    const struct {
        bool remove;
        ZORUInt64 from, to;
        Numbers got;  // what get answers, or what remove leaves
    } cases[] = {
        {false, 6, 9, {7, 9}},       {true, 6, 9, {5, -1}},
        {true, 9, 6, {5, 7, 9, -1}}, {false, 0, kMax, {5, 7, 9, -1}},
        {false, 0, 100, {5, 7, 9}},  {false, kMax, kMax, {-1}},
        {true, 0, kMax, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.remove ? " remove " : " get ") +
                     std::to_string(c.to));
        const AssembleRef object = create(u"Holder");
        // Keeps a reference to each entry, so that `reads` can still be asked after the object has
        // removed it.
        std::vector<ZORSmartPointer<IKAMChangeEntryInterface>> made;
        for (ZORInt64 n : {5, 7, 9, -1}) {
            made.push_back(TestEntry::make(n));
            object->addChangeEntry(made.back());
            if (n == 7) object->addChangeEntry({});
        }
        Entries got;
        if (c.remove)
            object->removeChangeEntries(c.from, c.to);
        else
            got = object->getChangeEntries(c.from, c.to);
        // Checked before numbers() below, which reads them again. It holds for the range of 9 to 6
        // too, where each entry is still read once.
        for (const auto& e : made) EXPECT_EQ(TestEntry::of(e).reads, 1) << "once per walk";
        EXPECT_EQ(numbers(c.remove ? object->getChangeEntries(0, kMax) : got), c.got);
    }
}

TEST_F(DependencyTest, ChangeEntriesKeepTheirListAgainstLaterChangesAndRaisingEntries) {
    const AssembleRef object = create(u"Holder");
    EXPECT_TRUE(object->getChangeEntries(0, 100).empty()) << "no holder yet";
    // Removing before anything was added must do nothing rather than fail.
    object->removeChangeEntries(0, 100);

    const auto five = TestEntry::make(5);
    object->addChangeEntry(five);
    object->addChangeEntry(five);
    const Entries handedOut = object->getChangeEntries(0, 10);
    EXPECT_EQ(handedOut.length(), 2u) << "an entry added twice is there twice";
    // One removal takes out both places the entry had. The list handed out earlier is a separate
    // one and still has its two elements, so a caller can walk it while the object changes.
    object->removeChangeEntries(5, 5);
    EXPECT_TRUE(object->getChangeEntries(0, 10).empty());
    EXPECT_EQ(handedOut.length(), 2u) << "a list handed out stays";

    const auto seven = TestEntry::make(7);
    const auto raising = TestEntry::make(8);
    object->addChangeEntry(seven);
    object->addChangeEntry(raising);
    // The entry 7 comes first and lies in the range, so it has already been looked at when 8
    // raises. A removal that edited the list as it went would have lost 7 by then.
    TestEntry::of(raising).raises = true;
    EXPECT_EQ(raisedText([&] { object->getChangeEntries(0, 10); }), "no number today");
    EXPECT_EQ(raisedText([&] { object->removeChangeEntries(0, 10); }), "no number today");
    // Switched off again, as reading the remaining numbers would otherwise raise in the check
    // itself.
    TestEntry::of(raising).raises = false;
    EXPECT_EQ(numbers(object->getChangeEntries(0, 10)), (std::vector<ZORInt64>{7, 8}))
        << "the list is as it was";
}

}  // namespace
