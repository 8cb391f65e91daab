// AssembleProcess against the transcription of its attribute table kept with this test
// (AssembleProcessRows.def, OBXProcessRows.def), never the component's own table: the
// operations of IKAMAssembleProcessInterface in table order after the process base's; every
// row writing its own key and moving only its own flag, through an object that its real
// manager made; flag 32, which two attributes of an assembly record share; the trace of unset.
#include <ZOR/KAM/IKAMAssembleProcessInterface.h>

#include "KindProbes.h"
#include "component/ManagerTie.h"
#include "interfaces/VtableSlots.h"
#include "process/AssembleProcess.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

TEST(AssembleProcessInterface, ItsOperationsFollowTheTableAfterTheProcessBase) {
    using I = IKAMAssembleProcessInterface;
    std::vector<Op> ops;
#define ADD_TO_Basic(Stem)
#define ADD_TO_WithAddTo(Stem) ops.push_back(OP(I, addTo##Stem));
#define ROW(Stem, Key, K, Flag, Ops)   \
    ops.push_back(OP(I, set##Stem));   \
    ops.push_back(OP(I, get##Stem));   \
    ops.push_back(OP(I, isSet##Stem)); \
    ops.push_back(OP(I, unset##Stem)); \
    ADD_TO_##Ops(Stem)
#include "AssembleProcessRows.def"
#undef ROW
#undef ADD_TO_WithAddTo
#undef ADD_TO_Basic
    expectShape<I, IKAMOBXProcessInterface>("IKAMAssembleProcessInterface");
    expectLayout(layout<I, IKAMOBXProcessInterface>("IKAMAssembleProcessInterface", 165, ops));
}

class AssembleProcessTest : public ProcessFixture {
  protected:
    ZORSmartPointer<IKAMObjectManagerInterface> manager;
    ZORSmartPointer<IKAMAssembleProcessInterface> made;
    AssembleProcess* object = nullptr;
    RecordView view;

    void SetUp() override {
        ProcessFixture::SetUp();
        manager = newTie<AssembleProcessManagerTie>(
            nullptr, ZORSmartPointer<IKAMObjectFactoryInterface>(coreService));
        made = ZORSmartPointer<IKAMAssembleProcessManagerInterface>(manager)->createAssembleProcess(
            u"Assembly", pfw.root);
        object = implementationOf<AssembleProcess>(made);
        view.record = DynamicRecord(object->getPFWObject());
    }

    // set writes the row's key alone and marks its flag alone; get reads it back whatever
    // the flag; unset writes the empty value and clears the flag.
    template <class K, class Set, class Get, class IsSet, class Unset>
    void checkRow(const char16_t* key, int flag, Set set, Get get, IsSet isSet, Unset unset) {
        using P = ProbeOf<K>;
        const auto value = P::cases(*this).front().value;
        const std::set<std::string> keys = view.keys();
        const std::set<int> flags = view.flags();
        std::set<std::string> written = keys;
        written.insert(utf8(key));
        std::set<int> marked = flags;
        marked.insert(flag);

        (object->*set)(value);
        EXPECT_EQ(view.keys(), written);
        EXPECT_EQ(view.flags(), marked);
        EXPECT_EQ(P::stored(view.record, key), P::storedForm(value));
        EXPECT_TRUE((object->*isSet)());
        ASSERT_TRUE(view.record->clearAttributeSetFlag(static_cast<ZORUInt16>(flag)).isOk());
        EXPECT_EQ(show((object->*get)()), show(value));
        ASSERT_TRUE(view.record->setAttributeSetFlag(static_cast<ZORUInt16>(flag)).isOk());

        (object->*unset)();
        EXPECT_EQ(view.keys(), written);
        EXPECT_EQ(view.flags(), flags);
        EXPECT_EQ(P::stored(view.record, key), P::storedForm({}));
        EXPECT_FALSE((object->*isSet)());
    }
    // addTo on no elements leaves one and marks the flag alone.
    template <class K, class AddTo, class Unset>
    void checkAddTo(const char16_t* key, int flag, AddTo addTo, Unset unset) {
        using P = ProbeOf<K>;
        const auto element = P::element(*this);
        std::set<int> marked = view.flags();
        marked.insert(flag);
        (object->*addTo)(element);
        EXPECT_EQ(P::stored(view.record, key), "[" + show(element) + "]");
        EXPECT_EQ(view.flags(), marked);
        (object->*unset)();
    }
};

TEST_F(AssembleProcessTest, EveryRowWritesItsKeyAndMovesOnlyItsFlag) {
#define ADD_TO_Basic(Stem, Key, K, Flag)
#define ADD_TO_WithAddTo(Stem, Key, K, Flag) \
    checkAddTo<Kind::K>(Key, Flag, &AssembleProcess::addTo##Stem, &AssembleProcess::unset##Stem);
#define ROW(Stem, Key, K, Flag, Ops)                                                           \
    {                                                                                          \
        SCOPED_TRACE(#Stem);                                                                   \
        checkRow<Kind::K>(Key, Flag, &AssembleProcess::set##Stem, &AssembleProcess::get##Stem, \
                          &AssembleProcess::isSet##Stem, &AssembleProcess::unset##Stem);       \
        ADD_TO_##Ops(Stem, Key, K, Flag)                                                       \
    }
#include "AssembleProcessRows.def"
#include "OBXProcessRows.def"
#undef ROW
#undef ADD_TO_WithAddTo
#undef ADD_TO_Basic
}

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
