// What AssembleProcess has beyond its rows (ProcessRowsTest): flag 32, which two attributes
// of an assembly record share; the trace of unset; the cast error of a stored reference.
#include "Transcriptions.h"
#include "process/AssembleProcess.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

class AssembleProcessTest : public MadeObjects {
  protected:
    ZORSmartPointer<IKAMAssembleProcessInterface> made;
    AssembleProcess* object = nullptr;
    RecordView view;

    void SetUp() override {
        MadeObjects::SetUp();
        made = create<IKAMAssembleProcessInterface>(u"Assembly");
        object = implementationOf<AssembleProcess>(made);
        view = viewOf(made);
    }
};

// In an assembly record one flag stands for "CopyFromPartNamesOffsets" and
// "UnsharedSolutionContainer": each marks, clears and tests it for the other; the values stay
// apart.
TEST_F(AssembleProcessTest, FlagThirtyTwoIsSharedBothWays) {
    object->setCopyFromPartNamesOffsets(arrayOf<ZORInt32>({0, 4}));
    EXPECT_TRUE(object->isSetUnsharedSolutionContainer());
    EXPECT_EQ(view.keys().count("UnsharedSolutionContainer"), 0u);
    object->unsetUnsharedSolutionContainer();
    EXPECT_FALSE(object->isSetCopyFromPartNamesOffsets());
    EXPECT_EQ(show(object->getCopyFromPartNamesOffsets()), "[0,4]");

    const auto container = genericContainer(u"Unshared");
    object->setUnsharedSolutionContainer(container);
    EXPECT_TRUE(object->isSetCopyFromPartNamesOffsets());
    object->unsetCopyFromPartNamesOffsets();
    EXPECT_FALSE(object->isSetUnsharedSolutionContainer());
    EXPECT_EQ(show(object->getUnsharedSolutionContainer()), show(container));

    object->addToCopyFromPartNamesOffsets(9);
    EXPECT_TRUE(object->isSetUnsharedSolutionContainer());
    EXPECT_EQ(view.flags(), std::set<int>{32});
}

TEST_F(AssembleProcessTest, UnsetTracesTheSameLineAsSetAndIsSetTracesNothing) {
    object->setTraceLevel(3);
    OutputCapture out;
    object->setPartName(u"Wing");
    object->unsetPartName();
    object->isSetPartName();
    const std::string line =
        "KAM: Setting PartName scalar attribute in Process::AssembleProcess object";
    EXPECT_EQ(out.lines(), (std::vector<std::string>{line, line}));
}

TEST_F(AssembleProcessTest, AStoredObjectWithoutTheRowsInterfaceRaisesTheCastError) {
    object->setObjectAttribute(u"CompRepRepository", element<IKAMObjectInterface>(u"Plain"), false,
                               0);
    EXPECT_EQ(raisedText([&] { object->getCompRepRepository(); }),
              "Cast from interface ZOR.ZORIService to ZOR.KAM.IKAMCompRepRepository failed. "
              "Object does not implement the desired interface.");
    object->setCompRepRepository({});
    EXPECT_FALSE(object->getCompRepRepository());
    EXPECT_TRUE(object->isSetCompRepRepository());
}

}  // namespace
