// The core's extension-data store: made by the object factory in a container, everything kept
// in its record, and made afresh over that record once no store is alive, one at a time.
#include <ZOR/KAM/IKAMObjectFactoryInterface.h>
#include <ZOR/KAM/IKAMPersistExtensionDataInterface.h>
#include <ZOR/PersistenceFW/CAEData/CAEData.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/PfwTestSupport.h"
#include "platform/host/StartHost.h"
#include "support/PfwArrays.h"
#include "support/RaisedText.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::PersistenceFW::CAEData;
using ZOR::Test::DynamicRef;
using ZOR::Test::elementsOf;
using ZOR::Test::ok;
using ZOR::Test::PersistentRef;
using ZOR::Test::raisedText;
using ZOR::Test::utf8;
using Store = ZORSmartPointer<IKAMPersistExtensionDataInterface>;

namespace {

// Runs the store against a freshly started host for each test: make() asks the object factory for
// a store in a container, and the tests then reach the same data again through the record behind
// it. The record is the only link between one store and the next, so a test keeps the record,
// drops the store and asks getKAMObject for the record's object. The members depend on their
// order: root and factory are views of services in host, so host is built first and destroyed
// last.
class StoreTest : public ::testing::Test {
  protected:
    Store make(const ZORIService& container) {
        return Store(factory->createKAMObject(u"KAM_Internal::PersistExtensionData",
                                              u"KAM_InternalExtensionDataDPO", container));
    }

    Host::StartedHost host = Host::startHost();
    ZORSmartPointer<IContainerInterface> root{host.model};
    ZORSmartPointer<IKAMObjectFactoryInterface> factory{host.core};
};

TEST_F(StoreTest, KeepsItsArraysAndBlobInItsRecordForTheNextStoreOverIt) {
    ZORSmartPointer<IBlobInterface> blob;
    ASSERT_TRUE(ok(root->createBlob({u"B", {}, 0, {}, {}, 0, "1.0.0.0"}, blob)));
    // Declared outside the block so that it outlives the store, whose last reference goes at the
    // closing brace.
    PersistentRef record;
    {
        const Store store = make(root);
        ASSERT_TRUE(store);
        EXPECT_TRUE(elementsOf(store->getKeys()).empty());
        EXPECT_FALSE(store->getBlob());
        // The last value is 2^64 - 1, which a signed or narrower element type would not bring back
        // unchanged.
        for (ZORUInt64 v : {1ull, 2ull, 18446744073709551615ull}) store->addToKeys(v);
        // Each of these arrays gets a different number, so two arrays swapped in the record would
        // show below.
        store->addToTypeCodes(3);
        store->addToLengths(4);
        store->addToOffsets(5);
        store->setBlob(blob);
        record = store->getPFWObject();
        EXPECT_EQ(factory->getKAMObject(record).getService(), store.get())
            << "the live store is found from its record";
    }
    ZORUString name, className;
    ASSERT_TRUE(ok(record->getName(name)));
    ASSERT_TRUE(ok(DynamicRef(record)->getClassName(className)));
    EXPECT_EQ(utf8(name), "KAM_InternalExtensionDataDPO");
    EXPECT_EQ(utf8(className), "KAM_Internal::PersistExtensionData");
    // The record must not keep its store alive; otherwise getKAMObject would hand back the old
    // object and the reads below would prove nothing about what was kept.
    ZORIService alive;
    ASSERT_TRUE(ok(DynamicRef(record)->getKAMProxy(alive)));
    EXPECT_TRUE(alive.isEmpty()) << "the store outlived its last reference";

    const Store again(factory->getKAMObject(record));
    ASSERT_TRUE(again);
    EXPECT_EQ(elementsOf(again->getKeys()),
              (std::vector<ZORUInt64>{1, 2, 18446744073709551615ull}));
    EXPECT_EQ(elementsOf(again->getTypeCodes()), std::vector<ZORUInt64>{3});
    EXPECT_EQ(elementsOf(again->getLengths()), std::vector<ZORUInt64>{4});
    EXPECT_EQ(elementsOf(again->getOffsets()), std::vector<ZORUInt64>{5});
    ASSERT_TRUE(again->getBlob());
    bool same = false;
    ASSERT_TRUE(ok(PersistentRef(again->getBlob())->compare(PersistentRef(blob), same)));
    EXPECT_TRUE(same);
    EXPECT_EQ(factory->getKAMObject(record).getService(), again.get());
}

TEST_F(StoreTest, ThreadsAskingForAStoreOverOneRecordGetTheSameOne) {
    // The store made here is a temporary that ends with this statement, so the threads start with
    // a record that has no live store and compete to make one.
    PersistentRef record = make(root)->getPFWObject();
    // Sized up front, so each thread writes its own element without locking. The elements also
    // hold their references until the comparison, so no store ends while another thread is still
    // asking.
    std::vector<ZORIService> found(8);
    std::vector<std::thread> threads;
    for (ZORIService& f : found) threads.emplace_back([&] { f = factory->getKAMObject(record); });
    for (std::thread& t : threads) t.join();
    for (const ZORIService& f : found) EXPECT_EQ(f.getService(), found[0].getService());
}

TEST_F(StoreTest, AContainerThatIsNoneRaises) {
    EXPECT_NE(raisedText([&] { make(ZORIService()); }), "");
    // The core is a live service but not a container, unlike the empty reference above.
    EXPECT_NE(raisedText([&] { make(ZORIService(host.core)); }), "");
}

}  // namespace
