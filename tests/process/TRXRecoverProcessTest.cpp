// The recovery step's part names beyond its rows (ProcessRowsTest): one list packed into three
// attributes under one flag, as the record holds them; code units outside the Basic
// Multilingual Plane; the order of its writes, traced and interrupted; and an unpack that stays
// inside what was stored. Its list of computational representations keeps mixed objects in
// order.
#include "Transcriptions.h"
#include "process/TRXRecoverProcess.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

class TRXRecoverProcessTest : public MadeObjects {
  protected:
    ZORSmartPointer<IKAMTRXRecoverProcessInterface> made;
    RecordView view;

    void SetUp() override {
        MadeObjects::SetUp();
        made = create<IKAMTRXRecoverProcessInterface>(u"Recover");
        view = viewOf(made);
    }
    std::string stored() const {
        return PackedStringListProbe::stored(
            view.record, packedKeys(u"PartNamesString", u"PartNamesOffsets", u"PartNamesLengths"));
    }
};

TEST_F(TRXRecoverProcessTest, PartNamesArePackedUnderOneFlagAndReadBack) {
    struct {
        std::vector<ZORUString> names;
        std::string stored;
    } cases[] = {
        {{u"A1", u"B22"}, R"("A1B22" [0,2] [2,3])"},
        {{}, R"("" [] [])"},
        // A name outside the Basic Multilingual Plane counts two code units.
        {{u"\U0001F600", u"x"}, "\"\U0001F600x\" [0,2] [2,1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ZORSequence<ZORUString> names;
        for (const ZORUString& name : c.names) names.append(name);
        made->setPartNames(names);
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(view.flags(), std::set<int>{7});
        EXPECT_TRUE(made->isSetPartNames());
        EXPECT_EQ(show(made->getPartNames()), show(names));

        made->unsetPartNames();
        EXPECT_EQ(show(made->getPartNames()), "[]");
        EXPECT_FALSE(made->isSetPartNames());
    }
}

TEST_F(TRXRecoverProcessTest, SettingPartNamesTracesTheTextThenTheOffsetsThenTheLengths) {
    made->setTraceLevel(1);
    OutputCapture out;
    made->setPartNames(sequenceOf<ZORUString>({u"A1", u"B22"}));
    EXPECT_EQ(out.lines(),
              (std::vector<std::string>{
                  "KAM: Setting PartNamesString scalar attribute in Process::TRXRecoverProcess "
                  "object",
                  "KAM: Setting PartNamesOffsets variable length array attribute in "
                  "Process::TRXRecoverProcess object",
                  "KAM: Setting PartNamesLengths variable length array attribute in "
                  "Process::TRXRecoverProcess object"}));
}

// The three writes are not undone when a later one is refused, and the flag stays as it was.
TEST_F(TRXRecoverProcessTest, ARefusedWriteKeepsTheWritesBeforeItAndTheFlag) {
    made->unsetPartNames();
    HostCallRecorder host;
    host.fail("setInt32ArrayAttribute", ZORResult_19_0(5, "refused"), HostCallRecorder::kAnyService,
              1, 1);
    EXPECT_EQ(raisedText([&] {
                  made->setPartNames(sequenceOf<ZORUString>({u"A1", u"B22"}));
              }),
              "refused");
    EXPECT_EQ(stored(), R"("A1B22" [0,2] [])");
    EXPECT_FALSE(made->isSetPartNames());

    host.clearFailures();
    made->setPartNames(sequenceOf<ZORUString>({u"C"}));
    host.fail("setInt32ArrayAttribute", ZORResult_19_0(5, "refused"), HostCallRecorder::kAnyService,
              1, 0);
    EXPECT_EQ(raisedText([&] { made->unsetPartNames(); }), "refused");
    EXPECT_EQ(stored(), R"("" [0] [1])");
    EXPECT_TRUE(made->isSetPartNames());
}

// Starts and lengths that do not fit the stored text are held to it, whatever the flag.
TEST_F(TRXRecoverProcessTest, AnUnpackOfDisagreeingAttributesStaysInsideTheText) {
    TRXRecoverProcess* const object = implementationOf<TRXRecoverProcess>(made);
    object->setStringAttribute(u"PartNamesString", u"AB");
    object->setInt32VariableArrayAttribute(u"PartNamesOffsets", arrayOf<ZORInt32>({0, 5, -3}));
    object->setInt32VariableArrayAttribute(u"PartNamesLengths", arrayOf<ZORInt32>({9, 1}));
    EXPECT_FALSE(made->isSetPartNames());
    EXPECT_EQ(show(made->getPartNames()), R"(["AB","",""])");
}

TEST_F(TRXRecoverProcessTest, CompRepsKeepObjectsOfDifferentTypesInOrder) {
    const auto glue = element<IKAMGlueRepInterface>(u"Glue");
    const auto repository = element<IKAMCompRepRepositoryInterface>(u"Repository");
    const auto generate = create<IKAMGenerateProcessInterface>(u"Generate");
    using Object = ZORSmartPointer<IKAMObjectInterface>;
    const auto reps = sequenceOf<Object>({Object(repository), Object(generate), {}, Object(glue)});
    made->setCompReps(reps);
    const ZORSequence<Object> read = made->getCompReps();
    EXPECT_EQ(show(read), show(reps));
    ASSERT_EQ(read.length(), 4u);
    EXPECT_EQ(utf8(read.at(1)->getTypeName()), "Process::GenerateProcess");
}

}  // namespace
