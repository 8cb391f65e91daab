// The part-load table of the TRX solves through the published interfaces of objects that
// their real managers made: the refusals of unequal sizes (its exact text) and of a bogus
// name, each before anything is written; the six attributes as the record keeps them,
// replacement, the silence of getPartLoads while any flag of the table is clear, the trace
// lines, a refused write or read part way; and what the shared flag 10 does to the table in
// the two types derived from the linear statics solve.
#include "Transcriptions.h"
#include "process/PartLoads.h"
#include "support/BogusText.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

// A type with a part-load table: its flags, and those marked before the names' offsets and
// before the subcase IDs are written.
#define PART_LOAD_TYPE(X, TABLE_FLAGS, BEFORE_OFFSETS, BEFORE_SUBCASES)                      \
    struct X##Table {                                                                        \
        using I = IKAM##X##Interface;                                                        \
        [[maybe_unused]] static constexpr const char* typeName = "Process::" #X;             \
        static std::set<int> tableFlags() { return std::set<int> TABLE_FLAGS; }              \
        static std::set<int> flagsBeforeOffsets() { return std::set<int> BEFORE_OFFSETS; }   \
        static std::set<int> flagsBeforeSubcases() { return std::set<int> BEFORE_SUBCASES; } \
    };
PART_LOAD_TYPE(TRXSolveLinearStaticsProcess, ({3, 4, 5, 6, 7, 10}), ({3, 4}), ({3, 4, 5, 6, 7}))
PART_LOAD_TYPE(TRXSolveModesProcess, ({5}), ({}), ({}))
PART_LOAD_TYPE(TRXSolveFrequencyResponseProcess, ({3, 4, 5, 6, 7, 10}), ({3, 4}), ({3, 4, 5, 6, 7}))
PART_LOAD_TYPE(TRXSolveTransientResponseProcess, ({3, 4, 5, 6, 7, 10}), ({3, 4}), ({3, 4, 5, 6, 7}))
#undef PART_LOAD_TYPE

// The four inputs or outputs of the table.
struct Table {
    ZORDynamicArray<ZORReal64> scaleFactors;
    ZORDynamicArray<ZORInt64> loadIDs;
    ZORSequence<ZORUString> partNames;
    ZORDynamicArray<ZORUInt64> subcaseIDs;

    std::string shown() const {
        return show(scaleFactors) + " " + show(loadIDs) + " " + show(partNames) + " " +
               show(subcaseIDs);
    }
};

Table rows(std::initializer_list<ZORReal64> scales, std::initializer_list<ZORInt64> ids,
           std::initializer_list<ZORUString> names, std::initializer_list<ZORUInt64> subcases) {
    return {arrayOf<ZORReal64>(scales), arrayOf<ZORInt64>(ids), sequenceOf<ZORUString>(names),
            arrayOf<ZORUInt64>(subcases)};
}

// The refusal as its reader sees it, written out here.
std::string sizeMessage(const std::string& scales, const std::string& ids, const std::string& names,
                        const std::string& subcases) {
    return "Error in call to setPartLoads. The sizes of the inputs do not match:"
           "\n   Number of scale factors             = " +
           scales + "\n   Number of application load set IDs  = " + ids +
           "\n   Number of part names                = " + names +
           "\n   Number of user-defined load set IDs = " + subcases;
}

template <class T>
class PartLoads : public MadeObjects {
  protected:
    ZORSmartPointer<typename T::I> made;
    RecordView view;

    void SetUp() override {
        MadeObjects::SetUp();
        made = create<typename T::I>(u"Solve");
        view = viewOf(made);
    }
    void set(const Table& t) {
        made->setPartLoads(t.scaleFactors, t.loadIDs, t.partNames, t.subcaseIDs);
    }
    // What getPartLoads leaves in outputs that held `before`.
    Table got(Table before = {}) {
        made->getPartLoads(before.scaleFactors, before.loadIDs, before.partNames,
                           before.subcaseIDs);
        return before;
    }
    // The six attributes as the framework reads them.
    std::string stored() const {
        ZORDynamicArray<ZORUInt64> subcases;
        EXPECT_TRUE(view.record->getUInt64ArrayAttribute(u"SubcaseIDs", subcases).isOk());
        return Real64ArrayProbe::stored(view.record, u"LoadScaleFactors") + " " +
               Int64ArrayProbe::stored(view.record, u"LoadIDs") + " " +
               StringProbe::stored(view.record, u"LoadPartNames") + " " +
               Int32ArrayProbe::stored(view.record, u"LoadPartNamesOffsets") + " " +
               Int32ArrayProbe::stored(view.record, u"LoadPartNamesLengths") + " " + show(subcases);
    }
};

using TableTypes = ::testing::Types<TRXSolveLinearStaticsProcessTable, TRXSolveModesProcessTable>;
TYPED_TEST_SUITE(PartLoads, TableTypes);

TYPED_TEST(PartLoads, TheTableIsStoredColumnByColumnAndReadBack) {
    // An empty name keeps its own offset and length 0; a character outside the Basic
    // Multilingual Plane counts two code units; blanks and separators are kept.
    const Table t = rows({0.5, -2.0, 1e300}, {7, -1, ZORInt64{1} << 40},
                         {u"", u"Wing \U0001F600", u"a, b;c"}, {0, 18446744073709551615ULL, 3});
    this->set(t);
    EXPECT_EQ(this->stored(),
              "[0.5,-2,1.0000000000000001e+300] [7,-1,1099511627776] \"Wing \U0001F600a, b;c\" "
              "[0,0,7] [0,7,6] [0,18446744073709551615,3]");
    EXPECT_EQ(this->view.flags(), TypeParam::tableFlags());
    EXPECT_EQ(this->got().shown(), t.shown());
}

TYPED_TEST(PartLoads, FourEmptyInputsAreATableOfNoRows) {
    this->set({});
    EXPECT_EQ(this->stored(), "[] [] \"\" [] [] []");
    EXPECT_EQ(this->view.flags(), TypeParam::tableFlags());
    EXPECT_EQ(this->got(rows({1}, {2}, {u"x"}, {3})).shown(), "[] [] [] []");
}

TYPED_TEST(PartLoads, ASecondTableReplacesTheFirstWhateverItsRows) {
    this->set(
        rows({1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {u"a", u"b", u"c", u"d", u"e"}, {1, 2, 3, 4, 5}));
    const Table two = rows({9, 8}, {7, 6}, {u"y", u"zz"}, {5, 4});
    this->set(two);
    EXPECT_EQ(this->stored(), "[9,8] [7,6] \"yzz\" [0,1] [1,2] [5,4]");
    EXPECT_EQ(this->got().shown(), two.shown());
}

// Both refusals come before the first write: the stored table and its flags stay whole.
TYPED_TEST(PartLoads, UnequalSizesOrABogusNameRaiseAndWriteNothing) {
    const Table earlier = rows({1.5}, {2}, {u"Wing"}, {3});
    this->set(earlier);
    const std::string stored = this->stored();
    const std::set<int> flags = this->view.flags();
    struct {
        Table t;
        std::string text;
    } cases[] = {
        {rows({1, 2, 3}, {1, 2, 3}, {u"a", u"b"}, {1, 2, 3}), sizeMessage("3", "3", "2", "3")},
        {rows({1, 2}, {1, 2, 3}, {u"a", u"b"}, {1, 2}), sizeMessage("2", "3", "2", "2")},
        {rows({1}, {1}, {u"a"}, {}), sizeMessage("1", "1", "1", "0")},
        {rows({}, {1}, {}, {}), sizeMessage("0", "1", "0", "0")},
        {rows({1, 2, 3, 4}, {1, 2, 3, 4}, {u"a", u"b", bogusText(), u"d"}, {1, 2, 3, 4}),
         "KAMDynamicObject::packStringList(): Invalid Input! The item of the list is not a valid "
         "text"},
        // The sizes are checked first.
        {rows({1, 2}, {1}, {bogusText(), u"b"}, {1, 2}), sizeMessage("2", "1", "2", "2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(raisedText([&] { this->set(c.t); }), c.text);
        EXPECT_EQ(this->stored(), stored);
        EXPECT_EQ(this->view.flags(), flags);
        EXPECT_EQ(this->got().shown(), earlier.shown());
    }
}

TYPED_TEST(PartLoads, WithoutItsFlagsGetPartLoadsLeavesTheOutputsAsTheyWere) {
    const Table filled = rows({1}, {2}, {u"kept"}, {3});
    const Table after = this->got(filled);
    EXPECT_EQ(after.scaleFactors.block(), filled.scaleFactors.block());
    EXPECT_EQ(after.shown(), filled.shown());

    // A stored table is not read either while any one of its flags was cleared by another
    // hand.
    for (const int flag : TypeParam::tableFlags()) {
        SCOPED_TRACE(flag);
        this->set(rows({4}, {5}, {u"x"}, {6}));
        ASSERT_TRUE(this->view.record->clearAttributeSetFlag(static_cast<ZORUInt16>(flag)).isOk());
        EXPECT_EQ(this->got(filled).shown(), filled.shown());
    }
}

// Each output is replaced as its read is done: a refused read of the names leaves the first
// two replaced and the last two as they were.
TYPED_TEST(PartLoads, ARefusedReadPartWayKeepsTheOutputsReplacedBeforeIt) {
    this->set(rows({4, 5}, {6, 7}, {u"x", u"y"}, {8, 9}));
    HostCallRecorder host;
    host.fail("getStringAttribute", ZORResult_19_0(5, "refused"));
    Table outputs = rows({1}, {2}, {u"kept"}, {3});
    EXPECT_EQ(raisedText([&] {
                  this->made->getPartLoads(outputs.scaleFactors, outputs.loadIDs, outputs.partNames,
                                           outputs.subcaseIDs);
              }),
              "refused");
    EXPECT_EQ(outputs.shown(), R"([4,5] [6,7] ["kept"] [3])");
}

TYPED_TEST(PartLoads, EachWriteTracesItsSettingLineInWriteOrder) {
    this->made->setTraceLevel(1);
    OutputCapture out;
    this->set(rows({1}, {2}, {u"x"}, {3}));
    const std::string in = std::string(" attribute in ") + TypeParam::typeName + " object";
    const std::string array = " variable length array";
    EXPECT_EQ(out.lines(), (std::vector<std::string>{
                               "KAM: Setting LoadScaleFactors" + array + in,
                               "KAM: Setting LoadIDs" + array + in,
                               "KAM: Setting LoadPartNames scalar" + in,
                               "KAM: Setting LoadPartNamesOffsets" + array + in,
                               "KAM: Setting LoadPartNamesLengths" + array + in,
                               "KAM: Setting SubcaseIDs" + array + in,
                           }));
}

// Nothing is rolled back: the writes before the refused one stay, and so do their flags.
TYPED_TEST(PartLoads, ARefusedWritePartWayKeepsWhatWasWrittenBeforeIt) {
    const struct {
        const char* write;
        std::set<int> flags;
        std::set<std::string> keys;
    } cases[] = {
        {"setInt32ArrayAttribute",
         TypeParam::flagsBeforeOffsets(),
         {"LoadScaleFactors", "LoadIDs", "LoadPartNames"}},
        {"setUInt64ArrayAttribute",
         TypeParam::flagsBeforeSubcases(),
         {"LoadScaleFactors", "LoadIDs", "LoadPartNames", "LoadPartNamesOffsets",
          "LoadPartNamesLengths"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        this->made = this->template create<typename TypeParam::I>(
            ZORUString::fromUTF8("Refused" + std::to_string(++n)));
        this->view = this->viewOf(this->made);
        HostCallRecorder host;
        host.fail(c.write, ZORResult_19_0(5, "refused"));
        EXPECT_EQ(raisedText([&] { this->set(rows({1}, {2}, {u"x"}, {3})); }), "refused");
        EXPECT_EQ(this->view.flags(), c.flags);
        EXPECT_EQ(this->view.keys(), c.keys);
    }
}

TEST(PartLoadMessage, CountsAreShownInFullAsUnsignedNumbers) {
    EXPECT_EQ(utf8(partLoadSizeMessage(4294967299ULL, 3, 3, 3)),
              sizeMessage("4294967299", "3", "3", "3"));
    EXPECT_EQ(utf8(partLoadSizeMessage(0, 2147483648ULL, 18446744073709551615ULL, 1)),
              sizeMessage("0", "2147483648", "18446744073709551615", "1"));
}

// In the two types over the linear statics solve, "DynamicLoadCaseID" has flag 10, the flag
// the table marks after "SubcaseIDs" and requires when it is read.
template <class T>
using SharedFlagTen = PartLoads<T>;
using DerivedTypes =
    ::testing::Types<TRXSolveFrequencyResponseProcessTable, TRXSolveTransientResponseProcessTable>;
TYPED_TEST_SUITE(SharedFlagTen, DerivedTypes);

TYPED_TEST(SharedFlagTen, TheDynamicLoadCaseAndTheTableShareOneIsSetState) {
    auto& o = *this->made.get();
    const Table t = rows({1, 2}, {3, 4}, {u"a", u"b"}, {5, 6});
    this->set(t);
    EXPECT_TRUE(o.isSetDynamicLoadCaseID());
    EXPECT_FALSE(this->view.keys().contains("DynamicLoadCaseID"));

    // Unsetting the load case hides the table, whose attributes keep their values.
    const std::string stored = this->stored();
    o.unsetDynamicLoadCaseID();
    const Table filled = rows({9}, {9}, {u"kept"}, {9});
    EXPECT_EQ(this->got(filled).shown(), filled.shown());
    EXPECT_EQ(this->stored(), stored);

    // A new table makes it readable again, and the load case set.
    this->set(t);
    EXPECT_TRUE(o.isSetDynamicLoadCaseID());
    EXPECT_EQ(o.getDynamicLoadCaseID(), 0);
    EXPECT_EQ(this->got().shown(), t.shown());

    // Setting the load case marks flag 10 alone: where flags 3 to 7 are still marked by an
    // earlier table, that table reads again; where no table was ever stored, nothing does.
    o.unsetDynamicLoadCaseID();
    o.setDynamicLoadCaseID(12);
    EXPECT_EQ(this->got().shown(), t.shown());
    const auto fresh = this->template create<typename TypeParam::I>(u"Fresh");
    fresh->setDynamicLoadCaseID(12);
    Table outputs = filled;
    fresh->getPartLoads(outputs.scaleFactors, outputs.loadIDs, outputs.partNames,
                        outputs.subcaseIDs);
    EXPECT_EQ(outputs.shown(), filled.shown());
}

using ModesTable = PartLoads<TRXSolveModesProcessTable>;

// The names of the pre-stiff databases have flag 4, the table flag 5: one's unset leaves the
// other alone.
TEST_F(ModesTable, UnsettingThePreStiffDatabaseNamesLeavesTheTableReadable) {
    const Table t = rows({1, 2}, {3, 4}, {u"a", u"b"}, {5, 6});
    set(t);
    EXPECT_FALSE(made->isSetPreStiffDatabaseNames());
    made->setPreStiffDatabaseNames(sequenceOf<ZORUString>({u"DB1"}));
    made->unsetPreStiffDatabaseNames();
    EXPECT_EQ(got().shown(), t.shown());
    EXPECT_EQ(view.flags(), std::set<int>{5});
}

}  // namespace
