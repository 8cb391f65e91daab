// External blob attributes over a model whose directory is a real one: blob names, the path
// each file name resolves to (as the text that reaches the path utilities), reuse,
// replacement and clearing, the list and append forms, the checks that come before any
// change, the failures and the trace lines.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ObjectCoreFixture.h"
#include "support/PfwArrays.h"

using namespace ZOR;
using namespace ZOR::Test;
namespace fs = std::filesystem;
namespace CAE = ZOR::PersistenceFW::CAEData;

namespace {

using Names = std::vector<std::string>;

ZORSequence<ZORUString> texts(const Names& items) {
    ZORSequence<ZORUString> s;
    for (const std::string& item : items) s.append(ZORUString::fromUTF8(item));
    return s;
}

// `length` characters of a relative name whose parts stay short: every tenth one is a "/".
std::string filler(std::size_t length) {
    // Short parts keep each one within the usual limits on file names, even for names of several
    // hundred characters.
    std::string name(length, 'n');
    // The bound keeps the last character from becoming a slash, so the name ends in a file part.
    // For length 20 only index 9 is changed, since 19 + 1 is not below 20; for length 21 index 19
    // is changed as well.
    for (std::size_t i = 9; i + 1 < length; i += 10) name[i] = '/';
    return name;
}

// Takes its argument by value and changes that copy, so the caller's path keeps its slashes for
// comparison.
std::string windows(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

class BlobTest : public ObjectCoreTest {
  protected:
    fs::path dir;
    ObjectRef object;

    void SetUp() override {
        // The process id keeps test programs running at the same time apart, and the counter does
        // so for the tests within one process. No test then finds files left by another.
        static std::atomic<int> made{0};
        dir = fs::temp_directory_path() /
              ("kam-blobs-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
        fs::create_directories(dir);
        startIn(ZORUString::fromUTF8(dir.string()));
    }
    void TearDown() override { fs::remove_all(dir); }

    // Tests call this again in the middle to get a fresh model and object. Files already in the
    // directory stay, but attributes and blobs begin empty.
    void startIn(const ZORUString& directory) {
        start({}, u"Process::TestProcess", 0, {u"Model", directory, u"m.model"});
        object = create(u"Proc1");
    }
    KAM::KAMDynamicObject& o() { return impl(object); }

    // A file of `size` bytes in the model's directory; its name relative to it.
    std::string file(const std::string& name, std::size_t size = 3) {
        fs::create_directories((dir / name).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the full length is
        // on disk before the code under test looks at the file.
        std::ofstream(dir / name) << std::string(size, 'x');
        return name;
    }
    // Purely a matter of text: the file need not exist, so the expected path of a missing file can
    // be built in the same way.
    std::string resolved(const std::string& name) {
        return (dir / name).lexically_normal().string();
    }

    // The host's blobs (the model's root holds the object's record): name, file name, length.
    struct HostBlob {
        std::string name, fileName;
        ZORUInt64 length;
        ZORInt64 id;
        // Compares the id as well. Two equal lists therefore mean the very same blob records, not
        // records deleted and made again with the same name and file.
        friend bool operator==(const HostBlob&, const HostBlob&) = default;
    };
    std::vector<HostBlob> hostBlobs() {
        // Read from the root because the object's record is not a container for blobs; they go to
        // the container that holds it.
        ZORSequence<ZORSmartPointer<CAE::IBlobInterface>> blobs;
        EXPECT_TRUE(pfw.root->getBlobs(blobs).isOk());
        std::vector<HostBlob> out;
        for (const auto& blob : blobs) {
            CAE::BlobRecord r;
            EXPECT_TRUE(blob->getBlobRecord(r).isOk());
            // This and the next checks cover the fields that blob creation fills without the
            // caller's say, so each listing also verifies them.
            EXPECT_EQ(r.version, "1.0.0.0");
            EXPECT_EQ(r.description, ZORUString());
            EXPECT_EQ(r.location, ZORUString());
            EXPECT_EQ(r.flag, 0);
            out.push_back({utf8(r.name), utf8(r.fileName), r.length, idOf(blob)});
        }
        return out;
    }
    Names hostBlobNames() {
        Names names;
        for (const HostBlob& b : hostBlobs()) names.push_back(b.name);
        return names;
    }
    // The names of the blobs a list attribute refers to ("" for an empty element).
    Names listed(const ZORUString& attribute) {
        CAE::PersistentObjectArray records;
        EXPECT_TRUE(recordOf(object)->getObjectReferenceArrayAttribute(attribute, records).isOk());
        Names names;
        for (ZORUInt64 i = 0; i < records.elementCount(); ++i)
            names.push_back(nameOf(records.data()[i]));
        return names;
    }
    std::string single(const ZORUString& attribute) {
        PersistentObjectReference record;
        EXPECT_TRUE(recordOf(object)->getObjectReferenceAttribute(attribute, record).isOk());
        return nameOf(record);
    }
    static std::string nameOf(const PersistentObjectReference& record) {
        // An empty reference becomes "", which lets a list comparison show where an empty element
        // stands and a single attribute show that it was cleared.
        if (!record) return "";
        CAE::BlobRecord r;
        EXPECT_TRUE(ZORSmartPointer<CAE::IBlobInterface>(record)->getBlobRecord(r).isOk());
        return utf8(r.name);
    }
    // The texts that reached one of the path or file utilities, in order.
    Names pathTexts(const std::string& operation) {
        Names out;
        // Calls are kept in order with the text they received, so a test sees what each utility
        // was really given and not just the end result.
        for (const Host::PathCall& c : core->pathCalls())
            if (c.operation == operation) out.push_back(utf8(c.path));
        return out;
    }
    int count(const std::string& operation) {
        int n = 0;
        // The comparison yields true or false, which adds 1 or 0.
        for (const std::string& op : calls.operations()) n += op == operation;
        return n;
    }
};

TEST_F(BlobTest, NamesComeFromTheObjectTheAttributeAndThePosition) {
    o().setExternalBlobAttribute(u"Input", ZORUString::fromUTF8(file("in.dat")));
    EXPECT_EQ(single(u"Input"), "Proc1_Input_Blob");

    file("a");
    file("c");
    file("d");
    // The position counts in the name even where nothing is stored: "c" is third and gets _2,
    // although it becomes the second element of the stored array.
    o().setExternalBlobArrayAttribute(u"List", texts({"a", "", "c", "d"}));
    EXPECT_EQ(listed(u"List"),
              (Names{"Proc1_List_Blob_0", "Proc1_List_Blob_2", "Proc1_List_Blob_3"}))
        << "named by position; the empty position leaves no gap";
}

// The two-argument append names the new blob after the held count, or the next number no
// held blob's name carries.
TEST_F(BlobTest, AnAppendTakesANameNoHeldBlobCarries) {
    for (const char* name : {"a", "b", "c", "e"}) file(name);
    const struct {
        const char* what;
        Names before;  // the list's files, set by position first (none: nothing set)
        // The number starts at the held count and moves on while a held blob carries it. After
        // {"a", "", "c"} two blobs are held, _0 and _2; the count gives 2, which is taken, so the
        // new blob gets 3.
        const char* expected;
    } cases[] = {
        {"an attribute never written", {}, "Proc1_L_Blob_0"},
        {"two blobs", {"a", "b"}, "Proc1_L_Blob_2"},
        {"an empty position between", {"a", "", "c"}, "Proc1_L_Blob_3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startIn(ZORUString::fromUTF8(dir.string()));
        if (!c.before.empty()) o().setExternalBlobArrayAttribute(u"L", texts(c.before));
        // For the attribute never written the held names are given as none and not read, because
        // listed expects its read to succeed.
        const Names held = c.before.empty() ? Names{} : listed(u"L");
        o().addToExternalBlobArrayAttribute(u"L", u"e");
        Names expected = held;
        expected.push_back(c.expected);
        EXPECT_EQ(listed(u"L"), expected);
    }
}

TEST_F(BlobTest, AnEmptyElementOfTheListIsSkippedAndKeptInPlace) {
    o().setExternalBlobArrayAttribute(u"L", texts({file("a")}));
    CAE::PersistentObjectArray records;
    ASSERT_TRUE(recordOf(object)->getObjectReferenceArrayAttribute(u"L", records).isOk());
    // The blob forms drop empty positions, so an array with an empty element has to be written
    // directly through the general reference attribute.
    o().setPersistentObjectVariableArrayAttribute(
        u"L", arrayOf<PersistentObjectReference>({records.data()[0], {}}), false, 0);
    o().addToExternalBlobArrayAttribute(u"L", ZORUString::fromUTF8(file("b")));
    // The empty element counts towards the held number: two elements give _2, although _0 is the
    // only blob name in the list.
    EXPECT_EQ(listed(u"L"), (Names{"Proc1_L_Blob_0", "", "Proc1_L_Blob_2"}));
}

// The text that reaches convertPath for a relative name joined to the model's directory.
TEST_F(BlobTest, LongJoinedPathsTakeTheExtendedLengthForms) {
    // A name that, joined to the directory with one "\", takes `length` units.
    const auto joined = [](const std::string& directory, std::size_t length) {
        // Takes off the directory and the one joining backslash. For "/models/m1", which has 10
        // units, a total of 259 needs a name of 248 and a total of 260 one of 249.
        return filler(length - directory.size() - 1);
    };
    const std::string local = "/models/m1";
    const std::string share = R"(\\server\share\models)";
    const std::string name259 = joined(local, 259), name260 = joined(local, 260);
    const std::string shareName = joined(share, 300);
    // At 405 units this is well over the limit, yet it is expected unchanged: only a name that was
    // joined to the directory is given the extended form.
    const std::string absolute = "/abs/" + filler(400);
    const std::string unc = R"(\\?\UNC\server\share\)" + filler(400);
    const struct {
        const char* what;
        // For the share, the two leading backslashes are dropped because the UNC prefix stands in
        // their place. A directory that already has the prefix must not get it a second time.
        std::string directory, fileName, reachingConvertPath;
    } cases[] = {
        {"259 units: as joined, slashes kept", local, name259, local + "\\" + name259},
        {"260 units: extended, every slash a backslash", local, name260,
         R"(\\?\)" + windows(local + "\\" + name260)},
        {"a share of 300 units", share, shareName,
         R"(\\?\UNC\)" + windows(share.substr(2) + "\\" + shareName)},
        {"an absolute name", local, absolute, absolute},
        {"an extended network name", local, unc, unc},
        {"a directory already extended", R"(\\?\)" + windows(local), name260,
         R"(\\?\)" + windows(local + "\\" + name260)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startIn(ZORUString::fromUTF8(c.directory));
        // Cleared after the start, so the single convertPath text compared below belongs to the
        // call under test.
        core->clearPathCalls();
        // None of these files exists, so each call ends by raising. That is enough here, since the
        // path has passed through the utilities by then and the message repeats its final form.
        const std::string raised = raisedText(
            [&] { o().setExternalBlobAttribute(u"In", u"B", ZORUString::fromUTF8(c.fileName)); });
        ASSERT_EQ(pathTexts("convertPath"), Names{c.reachingConvertPath});
        const Names checked = pathTexts("fileExists");
        ASSERT_EQ(checked.size(), 1u);
        // The text normalizePath receives is the text fileExists receives, which fixes the order
        // of the steps: the converted path is what gets normalised.
        EXPECT_EQ(pathTexts("normalizePath"), checked) << "converted, then normalised";
        EXPECT_EQ(raised, "KAMDynamicObject::setExternalBlobAttribute(), file " + checked[0] +
                              " does not exist!");
    }
}

TEST_F(BlobTest, TheSameFileReusesTheBlobRelativeOrAbsolute) {
    const std::string relative = file("data/one.dat", 5);
    // Three spellings of one file. The match must be made on the resolved path, since the texts
    // themselves differ.
    for (const std::string& name : Names{relative, resolved(relative), "data/./one.dat"}) {
        SCOPED_TRACE(name);
        o().setExternalBlobAttribute(u"In", u"Blob", ZORUString::fromUTF8(relative));
        const std::vector<HostBlob> first = hostBlobs();
        // The first call may create the blob, so only what the second call does is counted.
        calls.clearCalls();
        o().setExternalBlobAttribute(u"In", u"Blob", ZORUString::fromUTF8(name));
        EXPECT_EQ(hostBlobs(), first) << "no second blob";
        EXPECT_EQ(count("deleteBlob"), 0);
        EXPECT_EQ(count("createBlob"), 0);
        ASSERT_EQ(first.size(), 1u);
        // The first call's relative name stays in the record even when the second one passes the
        // absolute path: a reused blob is not rewritten.
        EXPECT_EQ(first[0].fileName, relative) << "the record keeps the caller's name";
        EXPECT_EQ(first[0].length, 5u);
        EXPECT_EQ(single(u"In"), "Blob");
    }
}

TEST_F(BlobTest, AnotherFileReplacesTheBlobAndAnEmptyNameClears) {
    o().setExternalBlobAttribute(u"In", u"Blob", ZORUString::fromUTF8(file("one.dat")));
    // The blob name is the same and the file differs, so the old blob must go first. The single
    // entry found below, with the new length 7, shows that no second "Blob" was added.
    o().setExternalBlobAttribute(u"In", u"Blob", ZORUString::fromUTF8(file("two.dat", 7)));
    std::vector<HostBlob> blobs = hostBlobs();
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_EQ(blobs[0].fileName, "two.dat");
    EXPECT_EQ(blobs[0].length, 7u);
    EXPECT_EQ(single(u"In"), "Blob");

    // An empty file name does two things: it deletes the blob of that name and clears the
    // reference.
    o().setExternalBlobAttribute(u"In", u"Blob", u"");
    EXPECT_TRUE(hostBlobs().empty());
    EXPECT_EQ(single(u"In"), "");

    // Without a blob of that name only the reference is cleared.
    o().setExternalBlobAttribute(u"Other", u"Keep", ZORUString::fromUTF8(file("three.dat")));
    calls.clearCalls();
    // The name given decides what is deleted, not what the attribute refers to. "Keep" therefore
    // survives as a blob of the host while the attribute lets go of it.
    o().setExternalBlobAttribute(u"Other", u"Missing", u"");
    EXPECT_EQ(single(u"Other"), "");
    EXPECT_EQ(hostBlobNames(), Names{"Keep"});
    EXPECT_EQ(count("deleteBlob"), 0);
}

TEST_F(BlobTest, ListsDeleteTheEmptyPositionsBlobsAndStoreTheOthersInOrder) {
    for (const char* name : {"a", "b", "c"}) file(name);
    o().setExternalBlobArrayAttribute(u"L", texts({"N0", "N1", "N2"}), texts({"a", "b", "c"}));
    EXPECT_EQ(listed(u"L"), (Names{"N0", "N1", "N2"}));

    // An empty file at a position asks for that position's blob to be deleted, and the stored
    // array closes up: three names go in and two references remain.
    o().setExternalBlobArrayAttribute(u"L", texts({"N0", "N1", "N2"}), texts({"a", "", "c"}));
    EXPECT_EQ(listed(u"L"), (Names{"N0", "N2"}));
    EXPECT_EQ(hostBlobNames(), (Names{"N0", "N2"})) << "reused, and N1 deleted";

    // The repeated N0 must not lead to a second delete, which would have nothing left to find.
    o().setExternalBlobArrayAttribute(u"L", texts({"N0", "N2", "N0"}), texts({"", "", ""}));
    EXPECT_EQ(listed(u"L"), Names{}) << "all empty: an empty array";
    EXPECT_TRUE(hostBlobs().empty()) << "N0, named twice, deleted once";

    o().setExternalBlobArrayAttribute(u"L", texts({"N0"}), texts({"a"}));
    calls.clearCalls();
    // Lists without any positions are not the same as lists of empty positions: this call returns
    // without writing, where the one above stored an empty array.
    o().setExternalBlobArrayAttribute(u"L", texts({}), texts({}));
    EXPECT_EQ(listed(u"L"), Names{"N0"}) << "an empty list changes nothing";
    EXPECT_EQ(count("deleteBlob") + count("createBlob") + count("setObjectReferenceArrayAttribute"),
              0);
}

// Every form checks its files (and a list its names) before the first change.
TEST_F(BlobTest, AMissingFileRaisesBeforeAnythingChanges) {
    o().setExternalBlobArrayAttribute(u"L", texts({"N0", "N1"}), texts({file("a"), file("b")}));
    o().setExternalBlobAttribute(u"In", u"S", ZORUString::fromUTF8(file("s")));
    // Ids are part of the comparison, so even a blob deleted and made again in the same form would
    // show as a change.
    const std::vector<HostBlob> before = hostBlobs();
    const std::string missing = "KAMDynamicObject::setExternalBlobAttribute(), file " +
                                resolved("gone") + " does not exist!";
    // With tracing on, a "Creating blob" line would betray an attempt to create even where the
    // host's state ends up the same.
    object->setTraceLevel(1);
    const struct {
        const char* what;
        std::function<void()> call;
        // Empty stands for a std::out_of_range, which is checked by its type; the other cases are
        // compared with the text raised.
        std::string text;
    } cases[] = {
        {"single", [&] { o().setExternalBlobAttribute(u"In", u"S", u"gone"); }, missing},
        {"list, the missing file last",
         [&] {
             // The missing file is last and an empty one comes before it. Were files checked one
             // at a time while storing, N1 would already be deleted when the failure is found.
             o().setExternalBlobArrayAttribute(u"L", texts({"N0", "N1", "N2"}),
                                               texts({"a", "", "gone"}));
         },
         missing},
        {"append", [&] { o().addToExternalBlobArrayAttribute(u"L", u"N9", u"gone"); }, missing},
        {"a list of fewer names than files",
         [&] {
             // The second file has no name to go with it. The first would delete N0, so the
             // shortage has to be noticed before that.
             o().setExternalBlobArrayAttribute(u"L", texts({"N0"}), texts({"", "a"}));
         },
         ""},
        {"an append of a held name for another file",
         [&] { o().addToExternalBlobArrayAttribute(u"L", u"N1", u"a"); },
         "KAMDynamicObject::addToExternalBlobArrayAttribute(), blob N1 is already in the "
         "attribute"},
        {"a list naming one blob for two files",
         [&] {
             // N1 cannot stand for both files: storing the second would replace the blob that the
             // first position had just been given.
             o().setExternalBlobArrayAttribute(u"L", texts({"N1", "N1"}), texts({"a", "b"}));
         },
         "KAMDynamicObject::setExternalBlobArrayAttribute(), blob N1 is named for two different "
         "files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clearCalls();
        OutputCapture out;
        // Kept apart from the text check because the exception's wording comes from elsewhere and
        // is not compared.
        if (c.text.empty())
            EXPECT_THROW(c.call(), std::out_of_range);
        else
            EXPECT_EQ(raisedText(c.call), c.text);
        EXPECT_EQ(out.text().find("KAM: Creating blob "), std::string::npos);
        EXPECT_EQ(count("deleteBlob") + count("createBlob") +
                      count("setObjectReferenceArrayAttribute") +
                      count("setObjectReferenceAttribute"),
                  0);
        EXPECT_EQ(hostBlobs(), before);
        EXPECT_EQ(listed(u"L"), (Names{"N0", "N1"}));
        EXPECT_EQ(single(u"In"), "S");
    }
}

// One file, however it is written, is one blob: a list may name it twice.
TEST_F(BlobTest, AListNamingOneBlobTwiceForOneFileHoldsItTwice) {
    // "a" and "./a" resolve to the same path, so this is not the conflict of one name for two
    // files that raises an error.
    o().setExternalBlobArrayAttribute(u"L", texts({"N0", "N0"}), texts({file("a"), "./a"}));
    EXPECT_EQ(listed(u"L"), (Names{"N0", "N0"}));
    EXPECT_EQ(hostBlobNames(), Names{"N0"});
}

TEST_F(BlobTest, AnAppendOfAHeldNameForTheSameFileReusesIt) {
    o().setExternalBlobArrayAttribute(u"L", texts({"N0"}), texts({file("a")}));
    // Appending a name already held is refused only if the file differs. Here the same blob is
    // referred to once more, and no further blob is made.
    o().addToExternalBlobArrayAttribute(u"L", u"N0", u"a");
    EXPECT_EQ(listed(u"L"), (Names{"N0", "N0"}));
    EXPECT_EQ(hostBlobNames(), Names{"N0"});
}

TEST_F(BlobTest, FailuresOfTheFrameworkRaiseTheirTexts) {
    file("a");
    o().setExternalBlobAttribute(u"In", u"B", u"a");

    // Replacing: the old blob stays, and no second one of its name is made.
    calls.fail("deleteBlob", ZORResult_19_0(7, "cannot delete"));
    // Deleting comes before creating, so a refused delete has to stop the replacement; otherwise
    // the host would end up with two blobs named B.
    EXPECT_EQ(raisedText([&] {
                  o().setExternalBlobAttribute(u"In", u"B", ZORUString::fromUTF8(file("b")));
              }),
              "cannot delete");
    EXPECT_EQ(hostBlobNames(), Names{"B"});
    calls.clearFailures();

    // No directory: nothing is resolved against the root.
    calls.fail("getModelDirectory", ZORResult_19_0(8, "no directory"));
    // With earlier calls forgotten, an empty fileExists list below proves that the failure came
    // before any file was looked for.
    core->clearPathCalls();
    EXPECT_EQ(raisedText([&] { o().setExternalBlobAttribute(u"In", u"C", u"a"); }), "no directory");
    EXPECT_TRUE(pathTexts("fileExists").empty());
    calls.clearFailures();

    // A host that answers no model: refused, not followed.
    calls.succeedWithoutRunning("getModel");
    // The faked getModel reports success without giving a model, so checking the result alone is
    // not enough: the reference itself has to be tested before use.
    core->clearPathCalls();
    EXPECT_EQ(raisedText([&] { o().setExternalBlobAttribute(u"In", u"C", u"a"); }),
              "KAMDynamicObject: the host container has no model");
    EXPECT_TRUE(pathTexts("fileExists").empty());
    calls.clearFailures();

    calls.fail("fileExists", ZORResult_19_0(9, "cannot look"));
    EXPECT_EQ(raisedText([&] { o().setExternalBlobAttribute(u"In", u"C", u"a"); }), "cannot look");
    calls.clearFailures();
    calls.fail("createBlob", ZORResult_19_0(10, "cannot create"));
    EXPECT_EQ(raisedText([&] { o().setExternalBlobAttribute(u"In", u"C", u"a"); }),
              "cannot create");
    calls.clearFailures();

    // Success without a blob is treated as a failure with a text of its own, which ends with the
    // blob's name, here C.
    calls.succeedWithoutRunning("createBlob");
    EXPECT_EQ(
        raisedText([&] { o().setExternalBlobAttribute(u"In", u"C", u"a"); }),
        "KAMDynamicObject::setExternalBlobAttribute(), Unknown error creating blob - Got null "
        "interface but no error C");
    calls.clearFailures();

    // A record that cannot say it is a container counts as none: the model's root, whose
    // container is empty, then has no host.
    const ObjectRef root = ObjectRef(TestObjectTie::make(manager, KAM::DynamicRecord(pfw.root), 1));
    // The failure is limited to the root's own record by its id. The root has no container to turn
    // to, so once it does not count as one the search ends with nothing.
    calls.fail("isContainer", ZORResult_19_0(11, "unknown"), idOf(pfw.root));
    EXPECT_EQ(raisedText([&] { impl(root).setExternalBlobAttribute(u"In", u"R", u"a"); }),
              "No Container found to host the external blob.");
    calls.clearFailures();
    // The same call succeeds as soon as the root can say that it is a container. B is still there
    // from the start of the test, and the failed attempts at C left nothing behind.
    impl(root).setExternalBlobAttribute(u"In", u"R", u"a");
    EXPECT_EQ(hostBlobNames(), (Names{"B", "R"})) << "a container hosts its own blobs";
}

TEST_F(BlobTest, TraceLinesOfEveryForm) {
    for (const char* name : {"a", "b", "c"}) file(name);
    // A negative level also turns the lines on, as long as it is not 0.
    object->setTraceLevel(-1);
    // An append writes this line twice: the list is read once to choose the new blob's name and
    // again before the extended list is stored.
    const std::string getting =
        "KAM: Getting L variable length array attribute in Process::TestProcess object";
    const struct {
        const char* what;
        std::function<void()> call;
        // The cases share one object and depend on their order. The list case leaves blobs _0 and
        // _2, so the append finds a count of 2, sees that number taken and names its blob _3; the
        // clearing case removes what the single case made.
        Names lines;
    } cases[] = {
        {"single",
         [&] { o().setExternalBlobAttribute(u"In", u"a"); },
         {"KAM: Setting external blob attribute In", "KAM: Blob name is Proc1_In_Blob",
          "KAM: Creating blob Proc1_In_Blob"}},
        {"list",
         [&] {
             // The trace shows all three positions, including the name _1 that belongs to no file,
             // but only the two non-empty ones are followed by a creation line.
             o().setExternalBlobArrayAttribute(u"L", texts({"a", "", "b"}));
         },
         {"KAM: Setting external blob attribute L", "KAM: Blob names are: ", "     Proc1_L_Blob_0",
          "     Proc1_L_Blob_1", "     Proc1_L_Blob_2", "KAM: File names are: ", "     a", "     ",
          "     b", "KAM: Creating blob Proc1_L_Blob_0", "KAM: Creating blob Proc1_L_Blob_2"}},
        {"append",
         [&] { o().addToExternalBlobArrayAttribute(u"L", u"c"); },
         {getting, "KAM: Adding to external blob attribute L", "KAM: Blob name is Proc1_L_Blob_3",
          "KAM: File name is c", getting, "KAM: Creating blob Proc1_L_Blob_3"}},
        {"clearing",
         [&] { o().setExternalBlobAttribute(u"In", u""); },
         {"KAM: Setting external blob attribute In", "KAM: Blob name is Proc1_In_Blob",
          "KAM: Setting In scalar attribute in Process::TestProcess object"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OutputCapture out;
        c.call();
        EXPECT_EQ(out.lines(), c.lines);
    }
    // The same kinds of call at level 0 must write nothing at all, not even the line about reading
    // the list.
    object->setTraceLevel(0);
    OutputCapture out;
    o().setExternalBlobArrayAttribute(u"L", texts({"a"}));
    o().addToExternalBlobArrayAttribute(u"L", u"b");
    EXPECT_EQ(out.text(), "");
}

// Blob operations leave set flags and backlinks alone.
TEST_F(BlobTest, NoSetFlagAndNoBacklinkIsTouched) {
    o().setExternalBlobAttribute(u"In", ZORUString::fromUTF8(file("a")));
    o().setExternalBlobArrayAttribute(u"L", texts({"a"}));
    o().addToExternalBlobArrayAttribute(u"L", u"a");
    o().setExternalBlobAttribute(u"In", u"");
    // The calls are not cleared in this test, so setting, appending and clearing are all covered
    // by this one pass.
    for (const std::string& op : calls.operations()) {
        EXPECT_NE(op, "setAttributeSetFlag");
        EXPECT_NE(op, "clearAttributeSetFlag");
        EXPECT_NE(op, "addBacklink");
        EXPECT_NE(op, "removeBacklink");
    }
}

}  // namespace
