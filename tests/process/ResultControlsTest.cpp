// ResultControls through the published interface of an object its real manager made: the
// name maps' add-one (no unpacking, what packing the longer list stores), the grouping
// objects' backlinks under key 9 kept in step with the list, lists without backlinks, empty
// list elements that keep their places, and a stored object of the wrong kind.
#include "Transcriptions.h"
#include "platform/persistence/PfwHost.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

using Notes = std::vector<std::pair<ZORUUID, ZORUInt64>>;

class ResultControlsTest : public MadeObjects {
  protected:
    ZORSmartPointer<IKAMResultControlsInterface> made;
    RecordView view;
    ZORUUID guid;

    void SetUp() override {
        MadeObjects::SetUp();
        made = create<IKAMResultControlsInterface>(u"Controls");
        view = viewOf(made);
        guid = made->getGUID();
    }
    // The backlinks on an element's record.
    template <class I>
    static Notes backlinksOf(const ZORSmartPointer<I>& element) {
        return Pfw::backlinksOf(ZORSmartPointer<IKAMObjectInterface>(element)->getPFWObject());
    }
    std::string storedMap(const std::string& name) const {
        return PackedStringListProbe::stored(view.record, {ZORUString::fromUTF8(name + "String"),
                                                           ZORUString::fromUTF8(name + "Offsets"),
                                                           ZORUString::fromUTF8(name + "Lengths")});
    }
};

// Both maps, each under its own keys and flag.
struct MapOperations {
    const char* name;
    int flag;
    void (IKAMResultControlsInterface::*set)(const ZORSequence<ZORUString>&);
    ZORSequence<ZORUString> (IKAMResultControlsInterface::*get)();
    void (IKAMResultControlsInterface::*unset)();
    void (IKAMResultControlsInterface::*addTo)(const ZORUString&);
};
using R = IKAMResultControlsInterface;
const MapOperations kMaps[] = {
    {"MapTrxNames", 7, &R::setMapTrxNames, &R::getMapTrxNames, &R::unsetMapTrxNames,
     &R::addToMapTrxNames},
    {"MapKrionNames", 8, &R::setMapKrionNames, &R::getMapKrionNames, &R::unsetMapKrionNames,
     &R::addToMapKrionNames},
};

TEST_F(ResultControlsTest, AddingANameAppendsItsStartAndLengthToTheStoredMap) {
    R* const o = made.get();
    for (const MapOperations& m : kMaps) {
        SCOPED_TRACE(m.name);
        (o->*m.unset)();
        (o->*m.addTo)(u"a");
        (o->*m.addTo)(u"bc");
        EXPECT_EQ(storedMap(m.name), "\"abc\" [0,1] [1,2]");
        EXPECT_EQ(show((o->*m.get)()), "[\"a\",\"bc\"]");
        EXPECT_TRUE(view.flags().contains(m.flag));

        // An empty name: its start is the text's length, its length 0.
        (o->*m.addTo)(u"");
        EXPECT_EQ(storedMap(m.name), "\"abc\" [0,1,3] [1,2,0]");
        EXPECT_EQ(show((o->*m.get)()), "[\"a\",\"bc\",\"\"]");

        // Three set and one added store what the four set store.
        (o->*m.set)(sequenceOf<ZORUString>({u"x", u"\U0001F600", u"yz"}));
        (o->*m.addTo)(u"w");
        const std::string added = storedMap(m.name);
        (o->*m.set)(sequenceOf<ZORUString>({u"x", u"\U0001F600", u"yz", u"w"}));
        EXPECT_EQ(added, storedMap(m.name));
    }
    EXPECT_EQ(view.flags(), (std::set<int>{7, 8}));
}

// The three attributes are taken as they are stored: an add on a map whose flag is clear
// and whose arrays disagree with its text appends all the same and repairs nothing.
TEST_F(ResultControlsTest, AddingTrustsTheStoredMapAndMarksItsFlagWithoutTestingIt) {
    ASSERT_TRUE(view.record->setStringAttribute(u"MapTrxNamesString", u"abcdef").isOk());
    made->addToMapTrxNames(u"g");
    EXPECT_EQ(storedMap("MapTrxNames"), "\"abcdefg\" [6] [1]");
    EXPECT_EQ(show(made->getMapTrxNames()), "[\"g\"]");
    EXPECT_EQ(view.flags(), std::set<int>{7});
}

// Nothing is undone when a later step of an add is refused: the text already holds the name,
// the arrays stop where the refusal came, and the flag stays as it was.
TEST_F(ResultControlsTest, ARefusedWritePartWayThroughAnAddKeepsTheStepsBeforeIt) {
    struct {
        int arrayWritesBefore;
        const char* stored;
    } cases[] = {
        {0, "\"abc\" [0] [1]"},    // the offsets refused
        {1, "\"abc\" [0,1] [1]"},  // the lengths refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        made->setMapTrxNames(sequenceOf<ZORUString>({u"a"}));
        ASSERT_TRUE(view.record->clearAttributeSetFlag(7).isOk());
        HostCallRecorder host;
        host.fail("setInt32ArrayAttribute", ZORResult_19_0(5, "refused"),
                  HostCallRecorder::kAnyService, 1, c.arrayWritesBefore);
        EXPECT_EQ(raisedText([&] { made->addToMapTrxNames(u"bc"); }), "refused");
        EXPECT_EQ(storedMap("MapTrxNames"), c.stored);
        EXPECT_FALSE(made->isSetMapTrxNames());
    }
}

TEST_F(ResultControlsTest, GroupingObjectsCarryABacklinkUnderKeyNineWhileTheListHoldsThem) {
    using List = ZORSequence<ZORSmartPointer<IKAMObjectInterface>>;
    const auto a = element<IKAMObjectInterface>(u"A");
    const auto b = element<IKAMObjectInterface>(u"B");
    const auto c = element<IKAMObjectInterface>(u"C");
    const Notes one{{guid, 9}};

    made->setGroupingObjectRefs(sequenceOf<List::value_type>({a, b}));
    EXPECT_EQ(backlinksOf(a), one);
    made->setGroupingObjectRefs(sequenceOf<List::value_type>({b, c}));
    EXPECT_EQ(backlinksOf(a), Notes{});
    EXPECT_EQ(backlinksOf(b), one);
    EXPECT_EQ(backlinksOf(c), one);

    // An empty element is stored in its place and gets no backlink.
    made->addToGroupingObjectRefs({});
    made->addToGroupingObjectRefs(a);
    EXPECT_EQ(show(made->getGroupingObjectRefs()),
              show(sequenceOf<List::value_type>({b, c, {}, a})));
    EXPECT_EQ(backlinksOf(a), one);

    made->unsetGroupingObjectRefs();
    for (const auto& e : {a, b, c}) EXPECT_EQ(backlinksOf(e), Notes{});
    EXPECT_EQ(show(made->getGroupingObjectRefs()), "[]");
}

TEST_F(ResultControlsTest, InstancesAndPartRepsKeepEmptyElementsAndNoBacklinks) {
    const auto i = element<IKAMInstanceInterface>(u"Instance");
    made->setInstances(sequenceOf<ZORSmartPointer<IKAMInstanceInterface>>({i}));
    made->addToInstances(i);
    EXPECT_EQ(backlinksOf(i), Notes{});

    const auto p = element<IKAMFEPartRepInterface>(u"P1");
    const auto q = element<IKAMFEPartRepInterface>(u"P2");
    const auto reps = sequenceOf<ZORSmartPointer<IKAMFEPartRepInterface>>({p, {}, q});
    made->setPartReps(reps);
    EXPECT_EQ(show(made->getPartReps()), show(reps));
    EXPECT_EQ(backlinksOf(p), Notes{});
}

TEST_F(ResultControlsTest, AStoredObjectOfAnotherKindRaisesTheCastErrorOnGet) {
    const auto plain = element<IKAMObjectInterface>(u"Plain");
    ASSERT_TRUE(
        view.record->setObjectReferenceAttribute(u"Scenario", plain->getPFWObject()).isOk());
    EXPECT_EQ(raisedText([&] { made->getScenario(); }),
              "Cast from interface ZOR.ZORIService to ZOR.KAM.IKAMScenario failed. Object does "
              "not implement the desired interface.");
    made->unsetScenario();
    EXPECT_FALSE(made->getScenario());
    EXPECT_FALSE(made->isSetScenario());
}

}  // namespace
