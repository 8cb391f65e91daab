// Blobs: internal bytes with reads checked against their bounds, external blobs that keep
// only a file name.
#include <limits>

#include "PfwTestSupport.h"

using namespace ZOR;
using namespace ZOR::Test;

namespace {

using BlobRef = ZORSmartPointer<CAE::IBlobInterface>;

ZORSequence<ZORUInt8> bytes(std::initializer_list<ZORUInt8> values) {
    ZORSequence<ZORUInt8> s;
    for (ZORUInt8 v : values) s.append(v);
    return s;
}

// Makes a blob under the root. A file name makes it external, an empty one internal. The length of
// 77 is a claim only: an external blob reports it back, while an internal one answers its real
// size.
BlobRef blob(const PfwModel& m, const ZORUString& name, const ZORUString& fileName = {}) {
    CAE::BlobRecord record;
    record.name = name;
    record.length = 77;
    record.fileName = fileName;
    record.version = "1.0.0.0";
    BlobRef made;
    EXPECT_TRUE(ok(m.root->createBlob(record, made)));
    return made;
}

TEST(Blobs, ReadsWithinTheContentAnswerExactlyThoseBytesAndOthersFail) {
    PfwModel m;
    const BlobRef b = blob(m, u"Data");
    ASSERT_TRUE(ok(b->setData(bytes({1, 2, 3}))));
    ZORUInt64 offset = 0;
    // The offset comes back as the place where the new bytes begin, which is the old length of 3.
    ASSERT_TRUE(ok(b->appendData(bytes({4, 5}), offset)));
    EXPECT_EQ(offset, 3u);

    // For the rows that overflow: the largest value plus 2 wraps to 1, which a check of offset
    // plus length against the size of 5 would let through.
    constexpr ZORUInt64 kMax = std::numeric_limits<ZORUInt64>::max();
    const struct {
        ZORUInt64 offset, length;
        std::vector<ZORUInt8> expected;  // empty with `inRange` false: the read fails
        bool inRange;
    } rows[] = {
        {0, 5, {1, 2, 3, 4, 5}, true},
        {3, 2, {4, 5}, true},
        {5, 0, {}, true},
        {2, 0, {}, true},
        {4, 2, {}, false},
        {6, 0, {}, false},
        {0, 6, {}, false},
        {kMax, 2, {}, false},
        {2, kMax, {}, false},
    };
    // An empty read is allowed up to and including the end, so 5+0 succeeds, but 6+0 starts past
    // it and fails.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.offset) + "+" + std::to_string(row.length));
        // The 9 serves both outcomes: a successful read must replace it and not append to it, a
        // failed one must leave it.
        ZORSequence<ZORUInt8> out = bytes({9});
        const ZORResult_19_0 r = b->readData(row.offset, row.length, out);
        if (row.inRange) {
            EXPECT_TRUE(ok(r));
            EXPECT_EQ(elements(out), row.expected);
        } else {
            EXPECT_TRUE(fails(r, CAE::kOutOfRange));
            EXPECT_EQ(elements(out), std::vector<ZORUInt8>{9}) << "a failed read writes nothing";
        }
    }

    CAE::BlobRecord record;
    ASSERT_TRUE(ok(b->getBlobRecord(record)));
    EXPECT_EQ(record.length, 5u) << "an internal blob answers the bytes it holds";
    EXPECT_EQ(record.version, "1.0.0.0");
}

TEST(Blobs, AnExternalBlobKeepsOnlyItsFileName) {
    PfwModel m;
    const BlobRef b = blob(m, u"Input", u"input.dat");
    CAE::BlobRecord record;
    ASSERT_TRUE(ok(b->getBlobRecord(record)));
    EXPECT_EQ(utf8(record.fileName), "input.dat");
    EXPECT_EQ(record.length, 77u);
    ZORUInt64 offset = 0;
    ZORSequence<ZORUInt8> out;
    EXPECT_TRUE(fails(b->setData(bytes({1})), CAE::kNotSupported));
    EXPECT_TRUE(fails(b->appendData(bytes({1}), offset), CAE::kNotSupported));
    // Even an empty read is refused, so the answer rests on the kind of blob and not on the range.
    EXPECT_TRUE(fails(b->readData(0, 0, out), CAE::kNotSupported));
}

TEST(Blobs, AContainerListsItsBlobsInOrderAndDeletesThem) {
    PfwModel m;
    const BlobRef first = blob(m, u"Same");
    // Equal names are allowed, so the list and the deletion have to tell blobs apart by identity.
    const BlobRef second = blob(m, u"Same");
    const BlobRef third = blob(m, u"Other", u"f.txt");
    ZORSequence<BlobRef> list;
    ASSERT_TRUE(ok(m.root->getBlobs(list)));
    ASSERT_EQ(list.length(), 3u);
    EXPECT_EQ(list.at(0).get(), first.get());
    EXPECT_EQ(list.at(1).get(), second.get());

    ASSERT_TRUE(ok(m.root->deleteBlob(first)));
    // The test still holds the deleted blob, but the container no longer knows it; its namesake
    // must not be deleted in its place.
    EXPECT_TRUE(fails(m.root->deleteBlob(first), CAE::kNotFound));
    ASSERT_TRUE(ok(m.root->getBlobs(list)));
    ASSERT_EQ(list.length(), 2u);
    EXPECT_EQ(list.at(0).get(), second.get());

    // A blob is a record of its own, in its container.
    const PersistentRef asRecord(second);
    ZORUString type;
    ASSERT_TRUE(ok(asRecord->getTypeName(type)));
    EXPECT_EQ(utf8(type), "Simulation.Blob");
    PersistentRef parent;
    ASSERT_TRUE(ok(asRecord->getParent(parent)));
    // Both sides are brought to the same interface first, because pointers to different interfaces
    // of one object need not be equal.
    EXPECT_EQ(parent.get(), PersistentRef(m.root).get());
}

}  // namespace
