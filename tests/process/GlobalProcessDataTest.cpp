// GlobalProcessData through the published interface of an object its real manager made: the
// options array element by element (replaced in place, grown with zeros, refused past the
// end, the one offset that cannot grow refused before anything happens, a refused write or
// one without a block for its array leaving the flag clear), the previous run's status kept
// as bytes (what reads as no status, what raises), and references to the run's progress bar.
#include <ZOR/KAM/IKAMProgressBarManagerInterface.h>

#include <new>

#include "Transcriptions.h"
#include "platform/kernel/KernelHost.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

const char* const kPastTheEnd =
    "The given element offset for Global Process Data Options array is larger than the array "
    "length.";

class GlobalProcessDataTest : public MadeObjects {
  protected:
    ZORSmartPointer<IKAMGlobalProcessDataInterface> made;
    RecordView view;

    void SetUp() override {
        MadeObjects::SetUp();
        make(u"Run");
    }
    // A new object of the type, from now on the one the test looks at.
    void make(const ZORUString& name) {
        made = create<IKAMGlobalProcessDataInterface>(name);
        view = viewOf(made);
    }
    std::string storedOptions() const { return Int32ArrayProbe::stored(view.record, u"Options"); }
    // Bytes written under the status key by another hand, with flag 3 marked.
    void storeStatusBytes(const std::vector<ZORUInt8>& bytes) {
        ASSERT_TRUE(
            view.record->setUInt8ArrayAttribute(u"SerializedPreviousRunStatus", arrayOf(bytes))
                .isOk());
        ASSERT_TRUE(view.record->setAttributeSetFlag(3).isOk());
    }

    ZORDynamicArray<ZORUInt8> readStatus() const {
        ZORDynamicArray<ZORUInt8> stored;
        EXPECT_TRUE(
            view.record->getUInt8ArrayAttribute(u"SerializedPreviousRunStatus", stored).isOk());
        return stored;
    }
};

TEST_F(GlobalProcessDataTest, SettingAnOptionsElementReplacesItOrGrowsTheArrayWithZeros) {
    struct {
        bool stored;  // false: no array in the record
        std::vector<ZORInt32> before;
        ZORUInt32 offset;
        ZORInt32 value;
        const char* after;
    } cases[] = {
        {false, {}, 3, 7, "[0,0,0,7]"},
        {true, {5, 6, 7}, 1, 9, "[5,9,7]"},
        {true, {5, 6, 7}, 3, 1, "[5,6,7,1]"},
        {true, {5, 6, 7}, 5, -2, "[5,6,7,0,0,-2]"},
        {true, {}, 0, 4, "[4]"},
        {true, {5, 6, 7}, 0, 0, "[0,6,7]"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        make(ZORUString::fromUTF8("Run" + std::to_string(++n)));
        if (c.stored) made->setOptions(arrayOf(c.before));
        ASSERT_TRUE(view.record->clearAttributeSetFlag(5).isOk());
        made->setOptionsElement(c.offset, c.value);
        EXPECT_EQ(storedOptions(), c.after);
        EXPECT_EQ(view.flags(), std::set<int>{5});
        EXPECT_EQ(made->getOptionsElement(c.offset), c.value);
    }
}

TEST_F(GlobalProcessDataTest, GettingAnOptionsElementAtOrPastTheEndRaises) {
    EXPECT_EQ(raisedText([&] { made->getOptionsElement(0); }), kPastTheEnd);
    made->setOptions({});
    EXPECT_EQ(raisedText([&] { made->getOptionsElement(0); }), kPastTheEnd);
    made->setOptionsElement(3, 7);
    EXPECT_EQ(raisedText([&] { made->getOptionsElement(4); }), kPastTheEnd);
    EXPECT_EQ(raisedText([&] { made->getOptionsElement(4294967295u); }), kPastTheEnd);
    EXPECT_EQ(made->getOptionsElement(0), 0);

    // The flag is not consulted.
    made->unsetOptions();
    made->setOptionsElement(0, 8);
    ASSERT_TRUE(view.record->clearAttributeSetFlag(5).isOk());
    EXPECT_EQ(made->getOptionsElement(0), 8);
}

TEST_F(GlobalProcessDataTest, TheLastOffsetIsRefusedBeforeAnythingIsReadOrWritten) {
    made->setOptions(arrayOf<ZORInt32>({5, 6, 7}));
    ASSERT_TRUE(view.record->clearAttributeSetFlag(5).isOk());
    HostCallRecorder host;
    EXPECT_EQ(raisedText([&] { made->setOptionsElement(4294967295u, 1); }),
              "The given element offset for Global Process Data Options array is too large.");
    EXPECT_EQ(host.operations(), std::vector<std::string>{});
    EXPECT_EQ(storedOptions(), "[5,6,7]");
    EXPECT_EQ(view.flags(), std::set<int>{});
}

// Flag 5 is marked only once the array is written.
TEST_F(GlobalProcessDataTest, ARefusedWriteOfAnOptionsElementLeavesItsFlagClear) {
    made->setOptions(arrayOf<ZORInt32>({5, 6, 7}));
    ASSERT_TRUE(view.record->clearAttributeSetFlag(5).isOk());
    HostCallRecorder host;
    host.fail("setInt32ArrayAttribute", ZORResult_19_0(5, "refused"));
    EXPECT_EQ(raisedText([&] { made->setOptionsElement(1, 9); }), "refused");
    EXPECT_EQ(storedOptions(), "[5,6,7]");
    EXPECT_EQ(view.flags(), std::set<int>{});
}

// No block for the grown array: the raise leaves the record as it was and, under the address
// sanitizer, shows the buffer freed once, by the code that made it.
TEST_F(GlobalProcessDataTest, AGrownArrayWithoutABlockRaisesAndWritesNothing) {
    Kernel::refuseBlockAllocations(1);
    EXPECT_THROW(made->setOptionsElement(3, 1), std::bad_alloc);
    Kernel::refuseBlockAllocations(0);
    EXPECT_EQ(view.keys().count("Options"), 0u);
    EXPECT_EQ(view.flags(), std::set<int>{});
}

// The kernel's export of a value, as bytes.
template <class Insert>
std::vector<ZORUInt8> exported(Insert&& insert) {
    ZORAny_19_0 value;
    insert(value);
    ZORSequence<ZORUInt8> bytes;
    value.exportToSequence(bytes);
    return {bytes.begin(), bytes.end()};
}
std::vector<ZORUInt8> exportedResult(const ZORResult_19_0& result) {
    return exported([&](ZORAny_19_0& v) {
        v.insertAs(getTC<ZORResult_19_0>(),
                   [&](ZORMarshaller_19_0& stream) { result.marshaller_insert(stream); });
    });
}

TEST_F(GlobalProcessDataTest, ThePreviousRunsStatusIsStoredAsTheKernelsExportOfTheResult) {
    ZORResult_19_0 status(17, "Solver stopped");
    status.addParam("at step 3");
    status.addParam("of 5");
    made->setSerializedPreviousRunStatus(status);
    EXPECT_EQ(view.flags(), std::set<int>{3});
    EXPECT_EQ(elementsOf(readStatus()), exportedResult(status));
    const ZORResult_19_0 back = made->getSerializedPreviousRunStatus();
    EXPECT_EQ(back.getCode(), 17);
    EXPECT_EQ(back.toString(0, 1), "Solver stopped at step 3 of 5");

    made->unsetSerializedPreviousRunStatus();
    EXPECT_EQ(show(readStatus()), "[]");
}

// Whatever is not a stored result reads as the empty result (code 0, no data), silently.
TEST_F(GlobalProcessDataTest, NoStatusOrOneOfAnotherTypeReadsAsCodeZero) {
    const std::string none = show(ZORResult_19_0{});
    EXPECT_EQ(show(made->getSerializedPreviousRunStatus()), none);  // a new record
    made->setSerializedPreviousRunStatus(ZORResult_19_0(4, "old"));
    made->unsetSerializedPreviousRunStatus();
    EXPECT_EQ(show(made->getSerializedPreviousRunStatus()), none);

    storeStatusBytes(exported([](ZORAny_19_0& v) { v <<= ZORInt32{42}; }));
    EXPECT_EQ(show(made->getSerializedPreviousRunStatus()), none);
    storeStatusBytes(exported([](ZORAny_19_0&) {}));
    EXPECT_EQ(show(made->getSerializedPreviousRunStatus()), none);

    // While flag 3 is clear the bytes are not even read.
    storeStatusBytes(exportedResult(ZORResult_19_0(9, "stored")));
    ASSERT_TRUE(view.record->clearAttributeSetFlag(3).isOk());
    made->setTraceLevel(1);
    OutputCapture out;
    EXPECT_EQ(show(made->getSerializedPreviousRunStatus()), none);
    EXPECT_EQ(out.lines(), std::vector<std::string>{});
}

TEST_F(GlobalProcessDataTest, StatusBytesThatAreCutOrCorruptRaiseAndAreNeverTakenAsAStatus) {
    ZORResult_19_0 status(17, "Solver stopped");
    status.addParam("at step 3");
    const std::vector<ZORUInt8> whole = exportedResult(status);
    // The stream cut by two bytes, its recorded length told so: the import takes it, the
    // result's own reading finds it short.
    std::vector<ZORUInt8> shortStream(whole.begin(), whole.end() - 2);
    ZORUInt64 length = 0;
    for (int i = 7; i >= 0; --i) length = length << 8 | shortStream[16 + i];
    length -= 2;
    for (int i = 0; i < 8; ++i) shortStream[16 + i] = static_cast<ZORUInt8>(length >> (8 * i));
    const std::vector<std::vector<ZORUInt8>> cases = {
        {whole.begin(), whole.end() - 1},
        {whole.begin(), whole.begin() + 20},
        {1},
        shortStream,
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        storeStatusBytes(bytes);
        EXPECT_NE(raisedText([&] { made->getSerializedPreviousRunStatus(); }), "");
    }
}

TEST_F(GlobalProcessDataTest, AProgressBarIsReferencedAndReadBackAsOne) {
    const ZORIService manager = newTie<ProgressBarManagerTie>(
        nullptr, ZORSmartPointer<IKAMObjectFactoryInterface>(coreService));
    const auto bar = ZORSmartPointer<IKAMProgressBarManagerInterface>(manager)->createProgressBar(
        u"Bar", pfw.root);
    made->setProgressBar(bar);
    const auto back = made->getProgressBar();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getGUID(), bar->getGUID());
    EXPECT_EQ(back->getTypeName(), "Process::ProgressBar");

    made->setProgressBar({});
    EXPECT_FALSE(made->getProgressBar());
    EXPECT_TRUE(made->isSetProgressBar());
}

}  // namespace
