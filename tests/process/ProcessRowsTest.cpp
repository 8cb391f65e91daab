// Every process type against its transcription (Transcriptions.h), never the component's own
// table: its interface's operations at their slots after the base interface's, and every row
// of its record, its bases' rows included, through the published interface of an object that
// its real manager made: the key that set writes, only the row's flag moved, get reading the
// value back whatever the flag (the empty value, for a kind that reads only while set), the
// empty value that unset writes with the flag cleared, and addTo where the row has it and
// nowhere else.
#include "Transcriptions.h"
#include "interfaces/VtableSlots.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

// The operations of one interface's own transcription, in order.
struct OperationList {
    std::vector<Op> ops;

    template <class K, class Key, class Set, class Get, class IsSet, class Unset, class AddTo>
    void row(const std::string& stem, const Key&, int, Set set, Get get, IsSet isSet, Unset unset,
             AddTo addTo) {
        ops.push_back(op("set" + stem, slotOf(set)));
        ops.push_back(op("get" + stem, slotOf(get)));
        ops.push_back(op("isSet" + stem, slotOf(isSet)));
        ops.push_back(op("unset" + stem, slotOf(unset)));
        if constexpr (!std::is_same_v<AddTo, NoAddTo>)
            ops.push_back(op("addTo" + stem, slotOf(addTo)));
    }
    template <class F>
    void operation(const char* name, F member) {
        ops.push_back(op(name, slotOf(member)));
    }
};

template <class T>
class ProcessOperations : public ::testing::Test {};
TYPED_TEST_SUITE(ProcessOperations, TranscribedInterfaces);

TYPED_TEST(ProcessOperations, StandInTheTranscribedOrderAfterTheBaseInterfacesOperations) {
    using T = TypeParam;
    OperationList list;
    T::own(list);
    expectShape<typename T::I, typename T::Base>(T::interfaceName);
    expectLayout(layout<typename T::I, typename T::Base>(T::interfaceName, T::ownOperations,
                                                         std::move(list.ops)));
}

// The row check: an object made by the type's manager, visited row by row.
template <class T>
class ProcessRows : public MadeObjects {
  public:
    using I = typename T::I;

    ZORSmartPointer<I> made;
    RecordView view;

    void SetUp() override {
        MadeObjects::SetUp();
        made = create<I>(u"Checked");
        ASSERT_TRUE(made);
        view = viewOf(made);
    }

    // set writes the row's keys alone and marks its flag alone; get reads the value back
    // whatever the flag; unset writes the empty value and clears the flag.
    template <class K, class Key, class Set, class Get, class IsSet, class Unset, class AddTo>
    void row(const char* stem, const Key& key, int flag, Set set, Get get, IsSet isSet, Unset unset,
             AddTo addTo) {
        SCOPED_TRACE(stem);
        using P = ProbeOf<K>;
        I* const o = made.get();
        const auto value = P::cases(*this).front().value;
        const std::set<int> flags = view.flags();
        std::set<std::string> written = view.keys();
        for (const std::string& k : P::keysOf(key)) written.insert(k);

        (o->*set)(value);
        EXPECT_EQ(view.keys(), written);
        EXPECT_EQ(view.flags(), with(flags, flag));
        EXPECT_EQ(P::stored(view.record, key), P::storedForm(value));
        EXPECT_TRUE((o->*isSet)());
        ASSERT_TRUE(view.record->clearAttributeSetFlag(static_cast<ZORUInt16>(flag)).isOk());
        EXPECT_FALSE((o->*isSet)());
        EXPECT_EQ(show((o->*get)()), show(getIgnoresTheFlag<P>() ? value : typename K::Value{}));
        ASSERT_TRUE(view.record->setAttributeSetFlag(static_cast<ZORUInt16>(flag)).isOk());

        (o->*unset)();
        EXPECT_EQ(view.keys(), written);
        EXPECT_EQ(view.flags(), flags);
        EXPECT_EQ(P::stored(view.record, key), storedEmptyOf<P>());
        EXPECT_EQ(show((o->*get)()), show(typename K::Value{}));
        EXPECT_FALSE((o->*isSet)());

        if constexpr (std::is_same_v<AddTo, NoAddTo>) {
            EXPECT_FALSE(addTo.declared) << "addTo" << stem << " where the row has none";
        } else {
            // On no elements, one; the flag alone is marked.
            const auto element = P::element(*this);
            (o->*addTo)(element);
            EXPECT_EQ(P::stored(view.record, key),
                      P::storedForm(appendedTo(typename K::Value{}, element)));
            EXPECT_EQ(view.flags(), with(flags, flag));
            (o->*unset)();
        }
    }
    // Written by hand: the type's own tests check it.
    template <class F>
    void operation(const char*, F) {}

  private:
    static std::set<int> with(std::set<int> flags, int flag) {
        flags.insert(flag);
        return flags;
    }
};
TYPED_TEST_SUITE(ProcessRows, TranscribedTypes);

TYPED_TEST(ProcessRows, EveryRowWritesItsKeyAndMovesOnlyItsFlag) {
    TypeParam::all(*this);
}

}  // namespace
