// GlobalProcessData through the published interface of an object its real manager made: the
// options array element by element (replaced in place, grown with zeros, refused past the
// end, the one offset that cannot grow refused before anything happens), and references to
// the run's progress bar.
#include <ZOR/KAM/IKAMGlobalProcessDataManagerInterface.h>
#include <ZOR/KAM/IKAMProgressBarManagerInterface.h>

#include "KindProbes.h"
#include "component/ManagerTie.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

const char* const kPastTheEnd =
    "The given element offset for Global Process Data Options array is larger than the array "
    "length.";

class GlobalProcessDataTest : public ProcessFixture {
  protected:
    ZORSmartPointer<IKAMGlobalProcessDataInterface> made;
    RecordView view;

    void SetUp() override {
        ProcessFixture::SetUp();
        make(u"Run");
    }
    // A new object of the type, from now on the one the test looks at.
    void make(const ZORUString& name) {
        if (!m_manager)
            m_manager = newTie<GlobalProcessDataManagerTie>(
                nullptr, ZORSmartPointer<IKAMObjectFactoryInterface>(coreService));
        made = ZORSmartPointer<IKAMGlobalProcessDataManagerInterface>(m_manager)
                   ->createGlobalProcessData(name, pfw.root);
        view.record = DynamicRecord(made->getPFWObject());
    }
    std::string storedOptions() const { return Int32ArrayProbe::stored(view.record, u"Options"); }

  private:
    ZORIService m_manager;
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
