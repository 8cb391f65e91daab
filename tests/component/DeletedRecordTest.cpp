// An assembly process whose record was deleted, by itself or with its container, through the
// persistence framework: the object lives on while it is held and answers its reads with the
// values from before, but every write raises the record's refusal and changes nothing, the
// model's other records stay as they were, and the object still ends cleanly.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "component/ComponentFixture.h"
#include "platform/host/StandInObject.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

using LoadEventRef = ZORSmartPointer<IKAMLoadEventInterface>;

// What the writes below would change, as the object answers it.
std::string readBack(const AssembleRef& o) {
    // Folds the answers into one string, so a single comparison covers them all. A set flag
    // follows its value directly: the part name "Wing-Left", when set, reads "Wing-Left1". The
    // three lists add only their lengths, so a write meant to show up here has to lengthen or
    // shorten a list, not swap an element.
    std::ostringstream s;
    s << utf8(o->getName()) << '|' << utf8(o->getPartName()) << o->isSetPartName() << '|'
      << o->getReduce() << o->isSetReduce() << '|' << o->getSpcID() << '|' << o->getNumModes()
      << '|' << o->getLowFreq().value << '|' << o->getLoadScaleFactors().length() << '|'
      << o->getLoadEventPartNamesOffsets().length() << '|' << o->getLoadEvents().length() << '|'
      << o->getRunMe() << '|' << o->getTimeStamp() << '|' << o->getRevision() << '|';
    ZORSequence<ZORUString> names;
    ZORSequence<ZORAny_19_0> values;
    o->getTags(names, values);
    // Tags add their names only, in the order getTags gives them; their values don't take part in
    // the comparison.
    for (const ZORUString& name : names) s << utf8(name) << ',';
    return s.str();
}

class DeletedRecordTest : public ComponentFixture {
  protected:
    // An assembly process in `where` with a value of every kind it keeps, and a tag.
    AssembleRef filled(const ZORUString& name, const ZORIService& where) {
        const AssembleRef o = manager->createAssembleProcess(name, where);
        o->setPartName(u"Wing-Left");
        o->setReduce(true);
        o->setSpcID(7);
        o->setNumModes(12);
        o->setLowFreq({1, 2, 3, 0.5});
        o->addToLoadScaleFactors(1.5);
        o->addToLoadEventPartNamesOffsets(4);
        o->addToLoadEvents(event(u"Gravity"));
        o->setRunMe(true);
        o->setTag(u"Owner", ZORAny_19_0());
        // The stamp and the revision are written last, so nothing the setters above may do to them
        // reaches the string the tests compare.
        o->setTimeStamp(1234);
        o->setRevision(5);
        return o;
    }
    // The event goes under the root whatever container the process has, so deleting that container
    // doesn't take the event with it.
    LoadEventRef event(const ZORUString& name) {
        return Host::StandInLoadEvent::create(name, pfw.root);
    }
};

TEST_F(DeletedRecordTest, EveryWriteRaisesTheRecordsRefusalAndReadsAnswerTheValuesFromBefore) {
    // Each write takes the object as a parameter, so one table serves both rounds below. The
    // arguments differ from what filled() stored (SPC 8 against 7, revision 6 against 5), because
    // a write of the same value could get through unnoticed by readBack.
    const std::vector<std::pair<const char*, std::function<void(const AssembleRef&)>>> writes = {
        {"setPartName", [](const AssembleRef& o) { o->setPartName(u"Flap"); }},
        {"unsetPartName", [](const AssembleRef& o) { o->unsetPartName(); }},
        {"setReduce", [](const AssembleRef& o) { o->setReduce(false); }},
        {"unsetReduce", [](const AssembleRef& o) { o->unsetReduce(); }},
        {"setSpcID", [](const AssembleRef& o) { o->setSpcID(8); }},
        {"setNumModes", [](const AssembleRef& o) { o->setNumModes(3); }},
        {"setLowFreq",
         [](const AssembleRef& o) {
             o->setLowFreq({0, 0, 0, 9.0});
         }},
        {"setLoadScaleFactors", [](const AssembleRef& o) { o->setLoadScaleFactors({}); }},
        {"addToLoadScaleFactors", [](const AssembleRef& o) { o->addToLoadScaleFactors(2.5); }},
        {"addToLoadEventPartNamesOffsets",
         [](const AssembleRef& o) { o->addToLoadEventPartNamesOffsets(8); }},
        {"unsetLoadEventPartNamesOffsets",
         [](const AssembleRef& o) { o->unsetLoadEventPartNamesOffsets(); }},
        {"setLoadEvents", [](const AssembleRef& o) { o->setLoadEvents({}); }},
        {"addToLoadEvents", [&](const AssembleRef& o) { o->addToLoadEvents(event(u"Wind")); }},
        {"unsetCompRepRepository", [](const AssembleRef& o) { o->unsetCompRepRepository(); }},
        {"setRunMe", [](const AssembleRef& o) { o->setRunMe(false); }},
        {"setName", [](const AssembleRef& o) { o->setName(u"Renamed"); }},
        {"setTag", [](const AssembleRef& o) { o->setTag(u"Other", ZORAny_19_0()); }},
        {"removeTag", [](const AssembleRef& o) { o->removeTag(u"Owner"); }},
        {"setTimeStamp", [](const AssembleRef& o) { o->setTimeStamp(99); }},
        {"updateTimeStamp", [](const AssembleRef& o) { o->updateTimeStamp(); }},
        {"setRevision", [](const AssembleRef& o) { o->setRevision(6); }},
    };
    for (const bool withContainer : {false, true}) {
        SCOPED_TRACE(withContainer ? "its container deleted" : "its record deleted");
        // Counted before the round makes any object, so the difference at the end is down to this
        // round alone.
        const int holders = services.holders();
        const DynamicRecord folder = pfw.record(u"Folder", u"Test::Folder", true);
        // Stands directly under the root, outside the folder, so neither kind of deletion covers
        // it.
        const AssembleRef other = filled(u"Tail", pfw.root);
        const std::string otherBefore = readBack(other);
        {
            // The folder is converted explicitly to give both branches of the choice one type.
            const AssembleRef o = filled(u"Wing", withContainer ? ZORIService(folder) : pfw.root);
            const std::string before = readBack(o);
            const DynamicRecord record(o->getPFWObject());
            // An assertion that ends the test, since with the record still there the writes below
            // would have nothing to refuse them.
            ASSERT_TRUE((withContainer ? folder : record)->deleteObject().isOk());

            // The init-capture is needed because C++17 lambdas can't capture a structured binding
            // by name. A write that raises nothing yields an empty text and fails the comparison.
            // The writes run in turn on one object, so the entries after setName also show that
            // the name is still Wing.
            for (const auto& [operation, write] : writes)
                EXPECT_EQ(raisedText([&, &write = write] { write(o); }),
                          "Record Wing was deleted; it takes no writes")
                    << operation;
            EXPECT_EQ(readBack(o), before);
            EXPECT_EQ(readBack(other), otherBefore);
        }
        // The inner block has let go of the Wing object and its record by now. From a count of n,
        // Tail made it n + 1 and Wing n + 2, and it must be back at n + 1.
        EXPECT_EQ(services.holders(), holders + 1) << "only the other object lives";
    }
}

}  // namespace
