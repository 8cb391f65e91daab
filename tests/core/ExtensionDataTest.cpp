// Extension data: where the store is made and found again, the layout it keeps (checked
// against the test's own reading of the names and against libuuid), values back after the
// objects are gone, every message, and what the store answers read as untrusted.
#include <ZOR/KAM/IKAMPersistExtensionDataInterface.h>
#include <ZOR/PersistenceFW/CAEData/IGenericContainerInterface.h>
#include <uuid/uuid.h>

#include <atomic>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ObjectCoreFixture.h"
#include "binding/Marshalling.h"
#include "platform/HostService.h"
#include "support/CoreWeakService.h"
#include "support/ForwardingRecord.h"
#include "support/PfwArrays.h"

using namespace ZOR;
using namespace ZOR::Test;
using KAM::IKAMPersistExtensionDataInterface;
using Store = ZORSmartPointer<IKAMPersistExtensionDataInterface>;

namespace {

constexpr const char16_t* kType = u"Process::TestProcess";
constexpr const char16_t* kTag = u"KAM_InteranlExtensionDataTag";
constexpr const char16_t* kStoreClass = u"KAM_Internal::PersistExtensionData";
constexpr const char16_t* kStoreName = u"KAM_InternalExtensionDataDPO";
constexpr const char16_t* kGeneric = u"KAM_InternalExtensionDataGenericContainer";

// The name-based UUID (version 3, DNS namespace) of a text, as libuuid makes it.
ZORUUID nameUuid(const std::string& name) {
    uuid_t dns, out;
    uuid_parse("6ba7b810-9dad-11d1-80b4-00c04fd430c8", dns);
    uuid_generate_md5(out, dns, name.data(), name.size());
    ZORUUID id;
    // Bytes are taken most significant first: out[0] ends in the top byte of hi and out[7] in its
    // lowest, and out[8] to out[15] fill lo the same way. The key and type-code arrays are
    // compared as these numbers, so the byte order matters.
    for (int i = 0; i < 8; ++i) id.hi = id.hi << 8 | out[i];
    for (int i = 8; i < 16; ++i) id.lo = id.lo << 8 | out[i];
    return id;
}

template <class T>
ZORAny_19_0 valueOf(const T& v) {
    ZORAny_19_0 any;
    any <<= v;
    return any;
}

// A value of another type fails the expectation, with its type description as the message, and
// gives 0.
ZORInt32 int32Of(const ZORAny_19_0& any) {
    ZORInt32 v = 0;
    EXPECT_TRUE(any >>= v) << any.getTypeDesc();
    return v;
}

// Each UUID becomes two numbers, hi before lo, as the store's key and type-code arrays hold them.
// Entry i therefore sits at positions 2i and 2i+1, while lengths and offsets have one number for
// each entry.
std::vector<ZORUInt64> halves(std::initializer_list<ZORUUID> ids) {
    std::vector<ZORUInt64> out;
    for (const ZORUUID& id : ids) out.insert(out.end(), {id.hi, id.lo});
    return out;
}

// A blob that answers every read with the bytes it is given, success always.
class FakeBlob final : public CAE::IBlobInterface, private ReleasedObject {
  public:
    static ZORSmartPointer<CAE::IBlobInterface> make(std::vector<ZORUInt8> answer) {
        return ZORSmartPointer<CAE::IBlobInterface>(ZORIService(new FakeBlob(std::move(answer))));
    }
    void addReference() override { m_count.fetch_add(1); }
    // fetch_sub gives the count before the subtraction, so 1 means that the last reference is
    // going. The object is then handed out through released and deleted by its destroy; otherwise
    // released is set to null.
    void releaseReference(void** released) override {
        *released = m_count.fetch_sub(1) == 1 ? static_cast<ReleasedObject*>(this) : nullptr;
    }
    // For any other interface the result is nonzero and out is left untouched. The count is not
    // raised for the pointer handed out.
    ZORInt32 getInterface(const ZORUUID& iid, void** out) override {
        if (iid != InterfaceIdentity<CAE::IBlobInterface>::uuid) return 1;
        *out = static_cast<CAE::IBlobInterface*>(this);
        return 0;
    }
    std::string getServiceName() override { return "ZOR.Test:FakeBlob"; }
    ZORInt64 getInstanceID() override { return reinterpret_cast<ZORInt64>(this); }
    ZORResult_19_0 getBlobRecord(CAE::BlobRecord&) override { return {}; }
    ZORResult_19_0 setData(const ZORSequence<ZORUInt8>&) override { return {}; }
    ZORResult_19_0 appendData(const ZORSequence<ZORUInt8>&, ZORUInt64&) override { return {}; }
    // The offset and length asked for are ignored, so a test can make the answer shorter or longer
    // than the request while the result still reports success.
    ZORResult_19_0 readData(ZORUInt64, ZORUInt64, ZORSequence<ZORUInt8>& bytes) override {
        ZORSequence<ZORUInt8> answer;
        answer.writableElements() = m_answer;
        bytes = answer;
        return {};
    }

  private:
    explicit FakeBlob(std::vector<ZORUInt8> answer) : m_answer(std::move(answer)) {}
    void destroy() override { delete this; }
    std::atomic<int> m_count{0};
    std::vector<ZORUInt8> m_answer;
};

// A store that answers the arrays and the blob a test gives it, attached to a record of its
// own so that the core finds it from the record.
class FakeStore final : public Host::HostService<IKAMPersistExtensionDataInterface> {
  public:
    // The arrays are public and independent of each other, so a test can leave them out of step,
    // for example a key without a length.
    std::vector<ZORUInt64> keys, typeCodes, lengths, offsets;
    ZORSmartPointer<CAE::IBlobInterface> blob;

    // The service reference is taken first and holds the new store while it is attached. As the
    // record's KAM proxy, the store is what the core gets when it asks for the object over that
    // record.
    static Store make(const DynamicRef& record) {
        auto* store = new FakeStore(record);
        const ZORIService made(store->self());
        EXPECT_TRUE(ok(record->setKAMProxy(made)));
        return Store(made);
    }

    std::string getServiceName() override { return "ZOR.Test:FakeStore"; }

    ZORDynamicArray<ZORUInt64> getKeys() override { return arrayOf(keys); }
    void addToKeys(ZORUInt64 v) override { keys.push_back(v); }
    ZORDynamicArray<ZORUInt64> getTypeCodes() override { return arrayOf(typeCodes); }
    void addToTypeCodes(ZORUInt64 v) override { typeCodes.push_back(v); }
    ZORDynamicArray<ZORUInt64> getLengths() override { return arrayOf(lengths); }
    void addToLengths(ZORUInt64 v) override { lengths.push_back(v); }
    ZORDynamicArray<ZORUInt64> getOffsets() override { return arrayOf(offsets); }
    void addToOffsets(ZORUInt64 v) override { offsets.push_back(v); }
    ZORSmartPointer<CAE::IBlobInterface> getBlob() override { return blob; }
    void setBlob(const ZORSmartPointer<CAE::IBlobInterface>& b) override { blob = b; }
    PersistentRef getPFWObject() override { return PersistentRef(m_record); }

  private:
    explicit FakeStore(const DynamicRef& record) : m_record(record) {}
    DynamicRef m_record;
};

class ExtensionDataTest : public ObjectCoreTest {
  protected:
    void SetUp() override { start(); }

    // The object is made directly over the given record and not through the manager's
    // createObject, so a test chooses whether the record is a container or a special kind of
    // record.
    ObjectRef over(const DynamicRef& record) {
        return ObjectRef(TestObjectTie::make(manager, record, 1));
    }
    // The store the object's tag names, through the core.
    Store storeOf(const ObjectRef& object) {
        // The path is the object's tag, the record it refers to, then the core's object over that
        // record. An object that never saved has no tag and fails the expectation here.
        ZORAny_19_0 tag;
        EXPECT_TRUE(ok(object->getPFWObject()->getTag(kTag, tag)));
        PersistentRef record;
        tag >>= record;
        return KAM::narrowQuietly<IKAMPersistExtensionDataInterface>(
            ZORSmartPointer<KAM::IKAMObjectFactoryInterface>(coreService)->getKAMObject(record));
    }
    struct Arrays {
        std::vector<ZORUInt64> keys, typeCodes, lengths, offsets;
        friend bool operator==(const Arrays&, const Arrays&) = default;
    };
    // The four arrays are read in one go, so a test can compare a store's whole bookkeeping before
    // and after a save with one equality.
    static Arrays arraysOf(const Store& store) {
        return {elementsOf(store->getKeys()), elementsOf(store->getTypeCodes()),
                elementsOf(store->getLengths()), elementsOf(store->getOffsets())};
    }
    // The search is by both name and class, so other things in the container are not counted as
    // stores.
    static std::vector<DynamicRef> storesIn(const ContainerRef& container) {
        ZORSequence<DynamicRef> found;
        EXPECT_TRUE(ok(container->findObjects({kStoreName, kStoreClass, {}, {}}, found)));
        return elements(found);
    }
    // An object whose tag names a record with a fake store attached.
    ObjectRef objectWithFakeStore(FakeStore*& fake) {
        // The object itself is ordinary; its tag is written by hand to point at the fake's record.
        // The pointer given back through fake is not an owning one and stays valid while fakeStore
        // holds the store, so a second call in the same test replaces the first fake.
        const ObjectRef object = create(u"Faked");
        const DynamicRef storeRecord = pfw.record(u"S", u"Test::Store");
        fakeStore = FakeStore::make(storeRecord);
        fake = static_cast<FakeStore*>(fakeStore.get());
        EXPECT_TRUE(ok(object->getPFWObject()->setTag(kTag, referenceValue(storeRecord), false)));
        fakeStoreRecord = storeRecord;
        return object;
    }
    // A record's proxy does not keep its store alive, so the fixture holds this reference for the
    // length of the test.
    Store fakeStore;
    DynamicRef fakeStoreRecord;
};

// A container keeps its own store; the value's bytes start the blob.
TEST_F(ExtensionDataTest, AContainerRecordHoldsItsOwnStore) {
    // The last argument makes the record a container, which is what sends the save to the record
    // itself and not to the model.
    const DynamicRef record = pfw.record(u"C", kType, true);
    const ObjectRef object = over(record);
    impl(object).saveExtensionData("A", valueOf(ZORInt32{1}));

    const ContainerRef own(record);
    ASSERT_EQ(storesIn(own).size(), 1u);
    ZORSequence<ZORSmartPointer<CAE::IBlobInterface>> blobs;
    ASSERT_TRUE(ok(own->getBlobs(blobs)));
    ASSERT_EQ(blobs.length(), 1u);
    CAE::BlobRecord blob;
    ASSERT_TRUE(ok(blobs.at(0)->getBlobRecord(blob)));
    ZORSequence<ZORUInt8> bytes;
    // The blob is expected to hold the exported bytes of the value and nothing more, so its length
    // is compared with a fresh export of the same value.
    valueOf(ZORInt32{1}).exportToSequence(bytes);
    EXPECT_EQ(utf8(blob.name), "KAM_InternalExtensionDataBlob");
    EXPECT_TRUE(blob.description.isEmpty() && blob.location.isEmpty() && blob.fileName.isEmpty());
    EXPECT_EQ(blob.flag, 0);
    EXPECT_EQ(blob.version, "1.0.0.0");
    EXPECT_EQ(blob.length, bytes.length());
    // The first entry starts at offset 0: no header stands before it in the blob.
    EXPECT_EQ(arraysOf(storeOf(object)).offsets, std::vector<ZORUInt64>{0});

    ZORSmartPointer<CAE::IGenericContainerInterface> generic;
    // The save had a container at hand, so it must not have made the model's generic one.
    EXPECT_FALSE(pfw.root->findGenericContainer(kGeneric, generic).isOk());
    EXPECT_EQ(int32Of(impl(object).getExtensionData("A")), 1);
}

// Records that are no containers keep their stores in the model's generic container, made
// once by the first save in the model and completed for the model.
TEST_F(ExtensionDataTest, OtherRecordsShareTheModelsGenericContainer) {
    const ObjectRef first = create(u"First");
    const ObjectRef second = create(u"Second");
    impl(first).saveExtensionData("A", valueOf(ZORInt32{1}));
    ZORSmartPointer<CAE::IGenericContainerInterface> generic;
    ASSERT_TRUE(ok(pfw.root->findGenericContainer(kGeneric, generic)));
    // Completing the container a second time must be refused, which shows that the save had
    // already done it.
    EXPECT_FALSE(generic->create(PersistentRef(pfw.model), true).isOk())
        << "the new generic container was not completed";
    EXPECT_EQ(storesIn(ContainerRef(generic)).size(), 1u);

    // The calls are cleared so that the count below covers the second save alone, which has to
    // find the existing container.
    calls.clearCalls();
    impl(second).saveExtensionData("A", valueOf(ZORInt32{2}));
    const auto operations = calls.operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "createGenericContainer"), 0);
    EXPECT_EQ(storesIn(ContainerRef(generic)).size(), 2u);
    // Both objects used the key A. Each has its own store in the shared container, so the values
    // do not meet.
    EXPECT_EQ(int32Of(impl(first).getExtensionData("A")), 1);
    EXPECT_EQ(int32Of(impl(second).getExtensionData("A")), 2);
}

// Sixteen objects of a fresh model each make their first save at once, each on a thread of its
// own: one generic container is made and serves them all, and every save is kept.
TEST_F(ExtensionDataTest, FirstSavesOnManyThreadsShareOneGenericContainer) {
    constexpr int kThreads = 16, kRounds = 40;
    std::map<std::string, int> failures;
    for (int round = 0; round < kRounds; ++round) {
        start();
        // The recorder would make every call of every thread wait for the others.
        Host::installCallHooks(nullptr);
        std::vector<ObjectRef> objects;
        for (int t = 0; t < kThreads; ++t)
            objects.push_back(create(ZORUString::fromUTF8("P" + std::to_string(t))));
        const std::size_t before = Pfw::liveRecordsOf(pfw.root);

        std::vector<std::string> raised(kThreads);
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (ready.load() < kThreads) std::this_thread::yield();
                raised[t] = raisedText(
                    [&] { impl(objects[t]).saveExtensionData("K", valueOf(ZORInt32{t})); });
            });
        for (std::thread& thread : threads) thread.join();

        for (int t = 0; t < kThreads; ++t)
            if (!raised[t].empty())
                ++failures[raised[t]];
            else
                EXPECT_EQ(int32Of(impl(objects[t]).getExtensionData("K")), t);
        ZORSmartPointer<CAE::IGenericContainerInterface> generic;
        ASSERT_TRUE(ok(pfw.root->findGenericContainer(kGeneric, generic)));
        EXPECT_EQ(storesIn(ContainerRef(generic)).size(), std::size_t{kThreads}) << round;
        // The container and a store and a blob for each object: no second container lives.
        EXPECT_EQ(Pfw::liveRecordsOf(pfw.root), before + 1 + 2 * kThreads) << round;
    }
    EXPECT_EQ(failures, (std::map<std::string, int>{})) << "over " << kRounds << " rounds";
}

// A, B, A: three entries in step; the first entry of a key is the one read. Keys and type
// codes are the name-based UUIDs of the key text and of the type's name.
TEST_F(ExtensionDataTest, EveryEntryIsKeptAndTheFirstOfAKeyIsRead) {
    const ObjectRef object = create(u"P");
    KAM::KAMDynamicObject& o = impl(object);
    o.saveExtensionData("A", valueOf(ZORInt32{1}));
    o.saveExtensionData("B", valueOf(ZORInt32{2}));
    // Saving under a used key appends a new entry and does not overwrite the old one: the value 3
    // is stored but A still reads as 1.
    o.saveExtensionData("A", valueOf(ZORInt32{3}));

    ZORSequence<ZORUInt8> bytes;
    valueOf(ZORInt32{1}).exportToSequence(bytes);
    // The three values have the same type and export to the same number of bytes, n, so the
    // entries start at 0, n and 2n.
    const ZORUInt64 n = bytes.length();
    const ZORUUID a = nameUuid("A"), b = nameUuid("B"), int32 = nameUuid("ZOR.ZORInt32");
    EXPECT_EQ(arraysOf(storeOf(object)),
              (Arrays{halves({a, b, a}), halves({int32, int32, int32}), {n, n, n}, {0, n, 2 * n}}));
    EXPECT_EQ(int32Of(o.getExtensionData("A")), 1);
    EXPECT_EQ(int32Of(o.getExtensionData("B")), 2);

    // Type codes are kept for each entry, so one store can hold values of different types and
    // still answer with the right one for each key.
    o.saveExtensionData("Long", valueOf(ZORInt64{-7}));
    EXPECT_TRUE(o.getExtensionDataTypeCode("Long").equal(getTC_ZOR_ZORInt64_19_0()));
    EXPECT_TRUE(o.getExtensionDataTypeCode("A").equal(getTC_ZOR_ZORInt32_19_0()));
}

// With every object and store gone and the cache cleared, a new object over the same record
// reads what was saved: the core makes a fresh store over the store's record.
TEST_F(ExtensionDataTest, ValuesComeBackThroughANewObjectOverTheSameRecord) {
    // The core is started again without the proxy cache, which could otherwise keep the object or
    // the store alive past the block below.
    start(with([](Host::CoreSettings& s) { s.proxyCache = false; }));
    const DynamicRef record = pfw.record(u"Kept", kType);
    PersistentRef storeRecord;
    {
        const ObjectRef object = over(record);
        impl(object).saveExtensionData("n", valueOf(ZORInt64{LLONG_MIN}));
        impl(object).saveExtensionData("s", valueOf(ZORUString(u"text")));
        // Just the store's record is carried out of the block. Holding the store itself would keep
        // it alive and defeat the checks that follow.
        storeRecord = storeOf(object)->getPFWObject();
    }
    ZORIService alive;
    // The call must succeed and yield an empty service: the record is readable, but no living
    // store stands behind it.
    ASSERT_TRUE(ok(DynamicRef(storeRecord)->getKAMProxy(alive)));
    ASSERT_TRUE(alive.isEmpty()) << "the store outlived the objects";
    ASSERT_TRUE(ok(record->getKAMProxy(alive)));
    ASSERT_TRUE(alive.isEmpty()) << "the object outlived its tie";

    // The new object has to find the store through the tag on the record, since nothing in memory
    // links the two any more.
    const ObjectRef again = over(record);
    ZORInt64 n = 0;
    EXPECT_TRUE(impl(again).getExtensionData("n") >>= n);
    EXPECT_EQ(n, LLONG_MIN);
    ZORUString s;
    EXPECT_TRUE(impl(again).getExtensionData("s") >>= s);
    EXPECT_EQ(utf8(s), "text");
    // A store made afresh over old entries must also take new ones, placed behind what the blob
    // already holds.
    impl(again).saveExtensionData("t", valueOf(ZORInt32{4}));
    EXPECT_EQ(int32Of(impl(again).getExtensionData("t")), 4);
}

// Every message, each read under its own prefix where it has one.
TEST_F(ExtensionDataTest, MessagesOfTheReadsAndTheSave) {
    const ObjectRef saved = create(u"Saved");
    impl(saved).saveExtensionData("A", valueOf(ZORInt32{1}));
    const ObjectRef never = create(u"Never");
    const ObjectRef tagged = create(u"Tagged");
    // The tag exists but holds a number and no record, so no store can be reached from it. This
    // differs from the object never saved, which has no tag at all.
    ASSERT_TRUE(ok(tagged->getPFWObject()->setTag(kTag, valueOf(ZORInt32{5}), false)));
    FakeStore* fake = nullptr;
    const ObjectRef faked = objectWithFakeStore(fake);
    // The fake has the key but no length, offset, type code or blob. The search succeeds, and the
    // failure comes from the data behind the key, with the blob message.
    fake->keys = halves({nameUuid("K")});

    const std::string castFailure =
        "Cast from interface ZOR.ZORIService to ZOR.KAM.IKAMPersistExtensionData failed. Object "
        "does not implement the desired interface.";
    const struct {
        std::function<void()> call;
        std::string text;
    } cases[] = {
        {[&] { impl(never).getExtensionData("K"); },
         "Cannot get extension data. No data was saved."},
        {[&] { impl(never).getExtensionDataTypeCode("K"); },
         "Cannot get extension data. No data was saved."},
        {[&] { impl(saved).getExtensionData("K"); },
         "Retrieval of extension data for \" K \" failed. The given key was not found."},
        {[&] { impl(saved).getExtensionDataTypeCode("K"); },
         "Retrieval of extension data for \" K \" failed. The given key was not found."},
        {[&] { impl(tagged).getExtensionData("K"); },
         "Retrieval of extension data for \" K \" failed. Interface saved in DPO failed to cast to "
         "IKAMPersistExtensionObject."},
        {[&] { impl(tagged).getExtensionDataTypeCode("K"); },
         "Retrieval of Type Code data for \" K \" failed. Interface saved in DPO failed to cast "
         "to IKAMPersistExtensionObject."},
        {[&] { impl(tagged).saveExtensionData("K", valueOf(ZORInt32{1})); }, castFailure},
        {[&] { impl(faked).getExtensionData("K"); },
         "Retrieval of extension data for \" K \" failed. Could not retreive data from blob."},
        {[&] { impl(faked).getExtensionDataTypeCode("K"); },
         "Retrieval of Type Code data for \" K \" failed. Could not retreive data from blob."},
    };
    for (const auto& c : cases) EXPECT_EQ(raisedText(c.call), c.text);
    // The table has already checked that this call raises and with which text. It is repeated to
    // see the exception's type and code, which raisedText does not return.
    try {
        impl(tagged).saveExtensionData("K", valueOf(ZORInt32{1}));
    } catch (const ZORSystemException_19& e) {
        EXPECT_EQ(e.getCode(), 2010000001);
    }

    const ObjectRef blobless = create(u"Blobless");
    // The text of the failed result is joined to the save's own prefix, so the reason given by the
    // framework reaches the caller.
    calls.fail("createBlob", ZORResult_19_0(2026, "no room for blobs"));
    EXPECT_EQ(raisedText([&] { impl(blobless).saveExtensionData("K", valueOf(ZORInt32{1})); }),
              "Saving extension data failed. Error in creating data blob: no room for blobs");
    calls.clearFailures();

    // This record reports success but gives an empty model. The save must therefore look at the
    // model itself and not just at the result.
    struct WithoutModel : ForwardingRecord {
        using ForwardingRecord::ForwardingRecord;
        ZORResult_19_0 getModel(Record& model) override {
            model.reset();
            return {};
        }
    };
    const ObjectRef unplaced = over(ForwardingRecord::make<WithoutModel>(pfw.record(u"U", kType)));
    EXPECT_EQ(raisedText([&] { impl(unplaced).saveExtensionData("K", valueOf(ZORInt32{1})); }),
              "Saving extension data failed. Cannot locate the current PFW Model");
}

// A data write that fails raises its text and records no entry.
TEST_F(ExtensionDataTest, AFailedDataWriteRaisesAndRecordsNothing) {
    // A value that bytes cannot carry raises before anything is made.
    const ObjectRef untouched = create(u"U");
    EXPECT_EQ(raisedText([&] {
                  impl(untouched).saveExtensionData("A", referenceValue(untouched->getPFWObject()));
              }),
              "ZORAny_19_0::exportToSequence: a value of "
              "ZOR.PersistenceFW.CAEData.IPersistentObject holds interface references, which "
              "bytes cannot carry");
    ZORAny_19_0 tag;
    EXPECT_FALSE(untouched->getPFWObject()->getTag(kTag, tag).isOk()) << "no tag was written";
    ZORSmartPointer<CAE::IGenericContainerInterface> generic;
    EXPECT_FALSE(pfw.root->findGenericContainer(kGeneric, generic).isOk()) << "nor a store made";

    const ObjectRef object = create(u"W");
    impl(object).saveExtensionData("B", valueOf(ZORInt32{2}));
    const Store store = storeOf(object);
    const Arrays before = arraysOf(store);
    calls.fail("appendData", ZORResult_19_0(2026, "the blob is full"));
    EXPECT_EQ(raisedText([&] { impl(object).saveExtensionData("C", valueOf(ZORInt32{3})); }),
              "the blob is full");
    EXPECT_EQ(arraysOf(store), before);
}

// A refused save leaves nothing behind, whether its record takes no writes or a step fails
// after the store was made: the model keeps its live records and its blobs, and the object
// has no tag. A record that takes no writes is refused before anything is made, the model's
// container for stores included.
TEST_F(ExtensionDataTest, ARefusedSaveLeavesNothingBehind) {
    {
        const ObjectRef gone = create(u"Gone");
        ASSERT_TRUE(ok(gone->getPFWObject()->deleteObject()));
        const std::size_t records = Pfw::liveRecordsOf(pfw.root);
        EXPECT_EQ(raisedText([&] { impl(gone).saveExtensionData("K", valueOf(ZORInt32{1})); }),
                  "Record Gone was deleted; it takes no writes");
        EXPECT_EQ(Pfw::liveRecordsOf(pfw.root), records) << "the first save in the model";
    }
    impl(create(u"First")).saveExtensionData("A", valueOf(ZORInt32{1}));
    ZORSmartPointer<CAE::IGenericContainerInterface> generic;
    ASSERT_TRUE(ok(pfw.root->findGenericContainer(kGeneric, generic)));
    const ContainerRef stores(generic);
    const auto blobCount = [&] {
        ZORSequence<ZORSmartPointer<CAE::IBlobInterface>> blobs;
        EXPECT_TRUE(ok(stores->getBlobs(blobs)));
        return blobs.length();
    };
    const auto refused = [this](const char* operation, int after) {
        return [this, operation, after](const ObjectRef&) {
            calls.fail(operation, ZORResult_19_0(2026, "refused here"),
                       HostCallRecorder::kAnyService, -1, after);
        };
    };
    const struct {
        const char* what;
        std::function<void(const ObjectRef&)> refusal;
        std::string text;
    } cases[] = {
        {"deleted record",
         [](const ObjectRef& o) { EXPECT_TRUE(ok(o->getPFWObject()->deleteObject())); },
         "Record R was deleted; it takes no writes"},
        {"refused tag", refused("setTag", 0), "refused here"},
        {"refused tag naming the store", refused("setTag", 1), "refused here"},
        {"refused blob", refused("createBlob", 0),
         "Saving extension data failed. Error in creating data blob: refused here"},
        {"refused data write", refused("setData", 0), "refused here"},
        {"refused entry", refused("setUInt64ArrayAttribute", 0), "refused here"},
    };
    for (const auto& c : cases) {
        const ObjectRef object = create(u"R");
        c.refusal(object);
        const std::size_t records = Pfw::liveRecordsOf(pfw.root);
        const std::size_t blobs = blobCount();
        EXPECT_EQ(raisedText([&] { impl(object).saveExtensionData("K", valueOf(ZORInt32{2})); }),
                  c.text)
            << c.what;
        calls.clearFailures();
        EXPECT_EQ(Pfw::liveRecordsOf(pfw.root), records) << c.what;
        EXPECT_EQ(blobCount(), blobs) << c.what;
        EXPECT_EQ(storesIn(stores).size(), 1u) << c.what;
        ZORAny_19_0 tag;
        EXPECT_FALSE(object->getPFWObject()->getTag(kTag, tag).isOk()) << c.what;
    }
}

// Where the save needs an object and gets none, it raises the failure of a cast to it.
TEST_F(ExtensionDataTest, NothingEmptyIsUsedBySave) {
    const auto castText = [](const char* interfaceName) {
        return std::string("Cast from interface ZOR.ZORIService to ") + interfaceName +
               " failed. Object does not implement the desired interface.";
    };
    const ObjectRef first = create(u"First");
    // Finding and creating both fail, so the save is left without a container to put the store in.
    calls.fail("findGenericContainer", ZORResult_19_0(2021, "none"));
    calls.fail("createGenericContainer", ZORResult_19_0(2026, "refused"));
    EXPECT_EQ(raisedText([&] { impl(first).saveExtensionData("K", valueOf(ZORInt32{1})); }),
              castText("ZOR.PersistenceFW.CAEData.IContainer"));
    calls.clearFailures();

    // The maker registered for the store's class answers with nothing, so there is a record for
    // the store but no object over it. The failures were cleared first, or the container error
    // would come again.
    core->registerObjectMaker(kStoreClass,
                              [](const ZORUString&, const ZORIService&) { return ZORIService(); });
    EXPECT_EQ(raisedText([&] { impl(first).saveExtensionData("K", valueOf(ZORInt32{1})); }),
              castText("ZOR.KAM.IKAMPersistExtensionData"));

    FakeStore* fake = nullptr;
    const ObjectRef faked = objectWithFakeStore(fake);
    EXPECT_EQ(raisedText([&] { impl(faked).saveExtensionData("K", valueOf(ZORInt32{1})); }),
              castText("ZOR.PersistenceFW.CAEData.IBlob"));
    // The missing blob is noticed before the key is added, so no entry is left without data.
    EXPECT_TRUE(fake->keys.empty());
}

// Entries are used only when the store holds what the read needs of them, and bytes only when
// the blob answered at least as many as asked (the first that many are the value); everything
// else raises the blob message.
TEST_F(ExtensionDataTest, WhatTheStoreAnswersIsCheckedBeforeUse) {
    FakeStore* fake = nullptr;
    const ObjectRef object = objectWithFakeStore(fake);
    const ZORUUID k = nameUuid("K");
    std::vector<ZORUInt8> good, longer;
    {
        ZORSequence<ZORUInt8> bytes;
        valueOf(ZORInt32{9}).exportToSequence(bytes);
        good.assign(bytes.begin(), bytes.end());
        longer = good;
        longer.insert(longer.end(), {0xff, 0xff});
    }
    const ZORUInt64 n = good.size();
    const std::string blobMessage =
        "Retrieval of extension data for \" K \" failed. Could not retreive data from blob.";
    const std::string notFound =
        "Retrieval of extension data for \" K \" failed. The given key was not found.";
    const struct {
        const char* what;
        std::vector<ZORUInt64> keys, lengths, offsets;
        std::vector<ZORUInt8> answer;
        bool blob;
        std::string text;
    } cases[] = {
        {"whole", halves({k}), {n}, {0}, good, true, ""},
        {"no offset", halves({k}), {n}, {}, good, true, blobMessage},
        {"no length", halves({k}), {}, {0}, good, true, blobMessage},
        {"second entry short", halves({nameUuid("J"), k}), {n, n}, {0}, good, true, blobMessage},
        {"lone key half", {k.hi}, {n}, {0}, good, true, notFound},
        {"no blob", halves({k}), {n}, {0}, good, false, blobMessage},
        {"short answer", halves({k}), {n}, {0}, {good.begin(), good.end() - 1}, true, blobMessage},
        {"answer longer than asked", halves({k}), {n}, {0}, longer, true, ""},
        {"asked fewer than the value's", halves({k}), {n - 1}, {0}, good, true, blobMessage},
        {"bytes that do not import",
         halves({k}),
         {n},
         {0},
         std::vector<ZORUInt8>(n, 0xff),
         true,
         blobMessage},
    };
    for (const auto& c : cases) {
        fake->keys = c.keys;
        fake->lengths = c.lengths;
        fake->offsets = c.offsets;
        fake->blob = c.blob ? FakeBlob::make(c.answer) : ZORSmartPointer<CAE::IBlobInterface>();
        ZORAny_19_0 read;
        EXPECT_EQ(raisedText([&] { read = impl(object).getExtensionData("K"); }), c.text) << c.what;
        if (c.text.empty()) {
            EXPECT_EQ(int32Of(read), 9) << c.what;
        }
    }

    // The type code needs its own pair.
    fake->keys = halves({k});
    fake->typeCodes = {nameUuid("ZOR.ZORInt32").hi};
    EXPECT_EQ(raisedText([&] { impl(object).getExtensionDataTypeCode("K"); }),
              "Retrieval of Type Code data for \" K \" failed. Could not retreive data from blob.");
    // And nothing else of the entry: not where its bytes lie.
    fake->typeCodes = halves({nameUuid("ZOR.ZORInt32")});
    fake->lengths.clear();
    fake->offsets.clear();
    ZORTypeCode_19_0 type;
    EXPECT_EQ(raisedText([&] { type = impl(object).getExtensionDataTypeCode("K"); }), "");
    EXPECT_TRUE(type && type.equal(getTC_ZOR_ZORInt32_19_0()));

    // A length near 2^64 in a real store: the blob refuses the range before anything is made
    // of that size.
    const ObjectRef real = create(u"Real");
    impl(real).saveExtensionData("J", valueOf(ZORInt32{1}));
    const Store store = storeOf(real);
    for (ZORUInt64 half : halves({k})) store->addToKeys(half);
    store->addToLengths(ULLONG_MAX - 3);
    store->addToOffsets(5);
    EXPECT_EQ(raisedText([&] { impl(real).getExtensionData("K"); }), blobMessage);
}

}  // namespace
