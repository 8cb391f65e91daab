// What the analysis steps and the progress bar show beyond their rows (ProcessRowsTest), on
// objects made by their real managers: one key under different flags in different types, a
// type's flags apart from its base's, a reference set to nothing or read as the wrong kind,
// an unset value beside its untouched neighbour, and appends that build a list one by one.
#include "Transcriptions.h"
#include "process/GenerateProcess.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

using Glue = ZORSmartPointer<IKAMGlueRepInterface>;

class AnalysisProcessTest : public MadeObjects {};

// The flag belongs to the type, the key to the record: each type marks its own index for a
// key it shares with another, and nothing in one type's record moves another's.
TEST_F(AnalysisProcessTest, ASharedKeyMovesEachTypesOwnFlag) {
    const auto frequency = create<IKAMFrequencyResponseProcessInterface>(u"Frequency");
    const auto modes = create<IKAMModesProcessInterface>(u"Modes");
    const auto transient = create<IKAMTransientResponseProcessInterface>(u"Transient");
    const Glue glue = element<IKAMGlueRepInterface>(u"Glue");

    frequency->addToInPartGlueReps(glue);
    modes->addToInPartGlueReps(glue);
    EXPECT_EQ(viewOf(frequency).flags(), std::set<int>{2});
    EXPECT_EQ(viewOf(modes).flags(), std::set<int>{3});

    frequency->setMethodID(8);
    modes->setMethodID(4);
    transient->setMethodID(6);
    EXPECT_EQ(viewOf(frequency).flags(), (std::set<int>{2, 5}));
    EXPECT_EQ(viewOf(modes).flags(), (std::set<int>{2, 3}));
    EXPECT_EQ(viewOf(transient).flags(), std::set<int>{12});
    EXPECT_EQ(frequency->getMethodID(), 8);

    modes->unsetMethodID();
    EXPECT_EQ(modes->getMethodID(), 0);
    EXPECT_FALSE(modes->isSetMethodID());
    EXPECT_TRUE(modes->isSetInPartGlueReps());
    EXPECT_EQ(viewOf(frequency).flags(), (std::set<int>{2, 5}));
}

// A transient response record numbers its own attributes 10 to 12, beside its base's flag 2.
TEST_F(AnalysisProcessTest, TransientResponseFlagsStandApartFromTheInheritedList) {
    const auto transient = create<IKAMTransientResponseProcessInterface>(u"Transient");
    transient->setDynamicLoadCaseID(101);
    EXPECT_EQ(viewOf(transient).flags(), std::set<int>{10});
    EXPECT_FALSE(transient->isSetSolutionTimeStepsID());
    EXPECT_FALSE(transient->isSetMethodID());

    transient->setInPartGlueReps(sequenceOf<Glue>({element<IKAMGlueRepInterface>(u"Glue")}));
    transient->unsetInPartGlueReps();
    EXPECT_TRUE(transient->isSetDynamicLoadCaseID());
    EXPECT_EQ(transient->getDynamicLoadCaseID(), 101);
    EXPECT_EQ(viewOf(transient).flags(), std::set<int>{10});
}

TEST_F(AnalysisProcessTest, AGenerationStepsPartRepresentationMayBeNothingButNotAnotherKind) {
    const auto generate = create<IKAMGenerateProcessInterface>(u"Generate");
    generate->setCompPartRep({});
    EXPECT_FALSE(generate->getCompPartRep());
    EXPECT_TRUE(generate->isSetCompPartRep());
    EXPECT_EQ(viewOf(generate).flags(), std::set<int>{2});

    implementationOf<GenerateProcess>(generate)->setObjectAttribute(
        u"CompPartRep", element<IKAMObjectInterface>(u"Plain"), false, 0);
    EXPECT_EQ(raisedText([&] { generate->getCompPartRep(); }),
              "Cast from interface ZOR.ZORIService to ZOR.KAM.IKAMComputationalPartRep failed. "
              "Object does not implement the desired interface.");
}

TEST_F(AnalysisProcessTest, UnsettingTheLowFrequencyLeavesTheHighOneAsItWas) {
    const auto generate = create<IKAMGenerateProcessInterface>(u"Generate");
    const FloatValue high{3, 2, 1, 250.0};
    generate->setLowFreq(FloatValue{3, 2, 1, 0.5});
    generate->setHighFreq(high);
    generate->unsetLowFreq();
    EXPECT_EQ(show(generate->getLowFreq()), show(FloatValue{0, 0, 0, 0.0}));
    EXPECT_FALSE(generate->isSetLowFreq());
    EXPECT_TRUE(generate->isSetHighFreq());
    EXPECT_EQ(show(generate->getHighFreq()), show(high));
}

// The progress bar's three name attributes are independent of each other, and its appends
// build an array one element at a time.
TEST_F(AnalysisProcessTest, TheProgressBarsArraysGrowOneByOneAndAlone) {
    const auto bar = create<IKAMProgressBarInterface>(u"Progress");
    bar->unsetProcessNameCodes();
    bar->addToProcessNameCodes(5);
    bar->addToProcessNameCodes(7);
    EXPECT_EQ(show(bar->getProcessNameCodes()), "[5,7]");
    EXPECT_TRUE(bar->isSetProcessNameCodes());

    bar->setPartNames(u"WingTail");
    bar->setPartNamesLengths(arrayOf<ZORInt32>({4, 4}));
    bar->unsetPartNamesLengths();
    bar->addToPartNamesOffsets(0);
    bar->addToPartNamesOffsets(4);
    EXPECT_EQ(show(bar->getPartNamesOffsets()), "[0,4]");
    EXPECT_EQ(utf8(bar->getPartNames()), "WingTail");
    EXPECT_EQ(show(bar->getPartNamesLengths()), "[]");
    EXPECT_TRUE(bar->isSetPartNames());
    EXPECT_FALSE(bar->isSetPartNamesLengths());
    EXPECT_EQ(viewOf(bar).flags(), (std::set<int>{2, 3, 4}));
}

}  // namespace
