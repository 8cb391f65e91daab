// The accessor of every value kind against a real record, seen through the framework alone:
// which key each operation writes, which set flag it changes (and that no other flag moves),
// what the record holds afterwards, and that unset writes the kind's empty value. Each kind
// brings its own table of cases and its own reading of the record.
#include "KindProbes.h"
#include "process/AssembleProcess.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

template <class P>
class AccessorContract : public ProcessFixture {
  protected:
    using A = Accessor<typename P::Kind>;
    using Value = typename P::Kind::Value;

    DynamicRecord record;
    ZORIService tie;
    KAMDynamicObject* object = nullptr;
    RecordView view;

    void SetUp() override {
        ProcessFixture::SetUp();
        record = pfw.record(u"Object");
        view = RecordView{record};
        tie = TestObjectTie::make(elementManager, record, 0);
        object = implementationOf<KAMDynamicObject>(tie);
    }
    static std::set<int> with(std::set<int> flags, int flag) {
        flags.insert(flag);
        return flags;
    }
};

using AllKinds =
    ::testing::Types<Int32Probe, Int64Probe, UInt64Probe, BoolProbe, StringProbe, FloatValueProbe,
                     Int32ArrayProbe, Int64ArrayProbe, Real64ArrayProbe,
                     ObjectReferenceProbe<IKAMCompRepRepositoryInterface>,
                     PersistentObjectReferenceProbe, ObjectListProbe<IKAMLoadEventInterface>,
                     BacklinkedObjectListProbe<IKAMObjectInterface, 9>, PackedStringListProbe,
                     SerializedResultProbe>;
TYPED_TEST_SUITE(AccessorContract, AllKinds);

TYPED_TEST(AccessorContract, EachOperationWritesItsKeyAndMovesOnlyItsFlag) {
    using P = TypeParam;
    using A = typename TestFixture::A;
    KAMDynamicObject& o = *this->object;
    for (const auto& c : P::cases(*this)) {
        SCOPED_TRACE(*P::keysOf(c.key).begin());
        const std::set<std::string> keys = this->view.keys();
        const std::set<int> flags = this->view.flags();
        const std::string empty = storedEmptyOf<P>();

        // Never written: unset writes the empty value under the key; the flag stays clear.
        A::unset(o, c.key, c.flag);
        std::set<std::string> written = keys;
        for (const std::string& k : P::keysOf(c.key)) written.insert(k);
        EXPECT_EQ(this->view.keys(), written);
        EXPECT_EQ(this->view.flags(), flags);
        EXPECT_EQ(P::stored(this->record, c.key), empty);

        A::set(o, c.key, c.flag, c.value);
        EXPECT_EQ(this->view.keys(), written);
        EXPECT_EQ(this->view.flags(), this->with(flags, c.flag));
        EXPECT_EQ(P::stored(this->record, c.key), P::storedForm(c.value));
        EXPECT_TRUE(A::isSet(o, c.flag));

        // isSet is the record's flag alone, and get does not look at it (where it does, it
        // answers the empty value).
        ASSERT_TRUE(this->record->clearAttributeSetFlag(static_cast<ZORUInt16>(c.flag)).isOk());
        EXPECT_FALSE(A::isSet(o, c.flag));
        EXPECT_EQ(show(A::get(o, c.key, c.flag)),
                  show(getIgnoresTheFlag<P>() ? c.value : typename TestFixture::Value{}));
        ASSERT_TRUE(this->record->setAttributeSetFlag(static_cast<ZORUInt16>(c.flag)).isOk());
        EXPECT_TRUE(A::isSet(o, c.flag));

        A::unset(o, c.key, c.flag);
        EXPECT_EQ(this->view.keys(), written);
        EXPECT_EQ(this->view.flags(), flags);
        EXPECT_EQ(P::stored(this->record, c.key), empty);
        EXPECT_EQ(show(A::get(o, c.key, c.flag)), show(typename TestFixture::Value{}));
        EXPECT_FALSE(A::isSet(o, c.flag));
    }
}

// The flag step comes last: a write the framework refuses leaves the flag as it was.
TYPED_TEST(AccessorContract, ARefusedWriteLeavesTheFlagAsItWas) {
    using P = TypeParam;
    using A = typename TestFixture::A;
    KAMDynamicObject& o = *this->object;
    const auto c = P::cases(*this).front();
    HostCallRecorder host;
    host.fail(P::write, ZORResult_19_0(5, "refused"));
    EXPECT_EQ(raisedText([&] { A::set(o, c.key, c.flag, c.value); }), "refused");
    EXPECT_EQ(this->view.flags(), std::set<int>{});
    host.clearFailures();
    A::set(o, c.key, c.flag, c.value);
    host.fail(P::write, ZORResult_19_0(5, "refused"));
    EXPECT_EQ(raisedText([&] { A::unset(o, c.key, c.flag); }), "refused");
    EXPECT_EQ(this->view.flags(), std::set<int>{c.flag});
}

// A single reference, of either kind, leaves no backlink on its target: of the attributes
// that refer, only the backlinked lists keep them.
template <class P>
using SingleReferenceContract = AccessorContract<P>;
using SingleReferenceKinds = ::testing::Types<ObjectReferenceProbe<IKAMCompRepRepositoryInterface>,
                                              PersistentObjectReferenceProbe>;
TYPED_TEST_SUITE(SingleReferenceContract, SingleReferenceKinds);

TYPED_TEST(SingleReferenceContract, SetLeavesNoBacklinkOnTheTarget) {
    using P = TypeParam;
    using A = typename TestFixture::A;
    const auto c = P::cases(*this).front();
    A::set(*this->object, c.key, c.flag, c.value);
    KAM::PersistentRecord target;
    ASSERT_TRUE(this->record->getObjectReferenceAttribute(c.key, target).isOk());
    ASSERT_TRUE(target);
    EXPECT_TRUE(Pfw::backlinksOf(target).empty());
}

template <class P>
using AppendContract = AccessorContract<P>;
using AppendableKinds =
    ::testing::Types<Int32ArrayProbe, Int64ArrayProbe, Real64ArrayProbe,
                     ObjectListProbe<IKAMLoadEventInterface>,
                     BacklinkedObjectListProbe<IKAMObjectInterface, 9>, PackedStringListProbe>;
TYPED_TEST_SUITE(AppendContract, AppendableKinds);

TYPED_TEST(AppendContract, AddToAppendsAtTheEndAndMarksOnlyItsFlag) {
    using P = TypeParam;
    using A = typename TestFixture::A;
    KAMDynamicObject& o = *this->object;
    const auto element = P::element(*this);
    for (const auto& c : P::cases(*this)) {
        SCOPED_TRACE(*P::keysOf(c.key).begin());
        A::unset(o, c.key, c.flag);
        const std::set<std::string> keys = this->view.keys();
        const std::set<int> flags = this->view.flags();

        // On no elements, one; the flag is marked.
        A::addTo(o, c.key, c.flag, element);
        EXPECT_EQ(P::stored(this->record, c.key),
                  P::storedForm(appendedTo(typename TestFixture::Value{}, element)));
        EXPECT_EQ(this->view.flags(), this->with(flags, c.flag));

        // On a stored list, at its end: what setting the longer list stores.
        A::set(o, c.key, c.flag, c.value);
        A::addTo(o, c.key, c.flag, element);
        EXPECT_EQ(P::stored(this->record, c.key), P::storedForm(appendedTo(c.value, element)));
        EXPECT_EQ(this->view.keys(), keys);
        EXPECT_EQ(this->view.flags(), this->with(flags, c.flag));
        A::unset(o, c.key, c.flag);
    }
}

// The compile-time count of a record's flag indexes: the first index used more often than
// its table declares shared, or declared shared and used once; -1 when there is none.
TEST(SetFlags, TheFirstClashIsAnIndexUsedTwiceWithoutBeingDeclaredShared) {
    struct {
        std::vector<int> uses, shares;
        int clash;
    } cases[] = {
        {{0, 1, 32}, {}, -1}, {{2, 3, 2}, {}, 2},  {{32, 32}, {32}, -1},
        {{32}, {32}, 32},     {{5, 5, 5}, {5}, 5}, {{255, 0}, {}, -1},
    };
    for (const auto& c : cases) {
        SetFlags flags;
        for (int u : c.uses) flags = flags.use(u);
        for (int s : c.shares) flags = flags.share(s);
        EXPECT_EQ(flags.firstClash(), c.clash);
    }
    // A type's count holds its bases': OBXProcess's 0, 1 and 32 and AssembleProcess's 2 to 38.
    static_assert(AssembleProcess::kSetFlags.use(0).firstClash() == 0);
    static_assert(AssembleProcess::kSetFlags.use(1).firstClash() == 1);
    static_assert(AssembleProcess::kSetFlags.use(38).firstClash() == 38);
    static_assert(AssembleProcess::kSetFlags.use(39).firstClash() == -1);
    static_assert(OBXProcess::kSetFlags.use(2).firstClash() == -1);
}

}  // namespace
