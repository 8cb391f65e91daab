// Packed string lists: one text with offsets and lengths in UTF-16 code units, and an unpack
// that never reads outside the text or the arrays, whatever numbers it is given.
#include <limits>

#include "AttributeFixture.h"
#include "core/PackedStringList.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

using Items = std::vector<std::u16string>;
using Ints = std::vector<ZORInt32>;

ZORSequence<ZORUString> sequenceOf(const Items& items) {
    ZORSequence<ZORUString> s;
    for (const auto& item : items) s.append(ZORUString(item.data(), item.size()));
    return s;
}

Items itemsOf(const ZORSequence<ZORUString>& s) {
    Items out;
    for (const ZORUString& item : s) out.emplace_back(item.getBuffer(), item.length());
    return out;
}

struct Packed {
    std::u16string text;
    Ints offsets;
    Ints lengths;
};

ZORDynamicArray<ZORInt32> arrayFrom(const Ints& values) {
    auto* data = new ZORInt32[values.size()];
    std::copy(values.begin(), values.end(), data);
    return ZORDynamicArray<ZORInt32>(data, values.size(), &deleteElementArray<ZORInt32>, {});
}

Packed pack(const Items& items) {
    ZORUString text;
    ZORDynamicArray<ZORInt32> offsets = arrayOf<ZORInt32>({99}), lengths;
    packStringList(sequenceOf(items), text, offsets, lengths);
    return {std::u16string(text.getBuffer(), text.length()), elementsOf(offsets),
            elementsOf(lengths)};
}

Items unpack(const Packed& p) {
    return itemsOf(unpackStringList(ZORUString(p.text.data(), p.text.size()), arrayFrom(p.offsets),
                                    arrayFrom(p.lengths)));
}

Items unpack(const std::u16string& text, const Ints& offsets, const Ints& lengths) {
    return unpack(Packed{text, offsets, lengths});
}

TEST(PackedStringList, PacksItemsEndToEndAndUnpacksThemAgain) {
    struct Case {
        Items items;
        Packed packed;
    };
    const Case cases[] = {
        {{u"ab", u"", u"c"}, {u"abc", {0, 2, 2}, {2, 0, 1}}},
        {{}, {u"", {}, {}}},
        {{u"", u""}, {u"", {0, 0}, {0, 0}}},
        // Characters that could pass for separators are kept as they are: nothing is escaped.
        {{u"a,b", u";"}, {u"a,b;", {0, 3}, {3, 1}}},
        // A character outside the Basic Multilingual Plane counts two code units.
        {{u"\U0001D11E", u"x"}, {u"\U0001D11Ex", {0, 2}, {2, 1}}},
    };
    for (const Case& c : cases) {
        const Packed p = pack(c.items);
        EXPECT_EQ(p.text, c.packed.text);
        EXPECT_EQ(p.offsets, c.packed.offsets);
        EXPECT_EQ(p.lengths, c.packed.lengths);
        EXPECT_EQ(unpack(p), c.items);
    }
}

TEST(PackedStringList, AHandedInTextMakesOffsetsCountFromItsEnd) {
    ZORUString text(u"pre");
    ZORDynamicArray<ZORInt32> offsets, lengths;
    packStringList(sequenceOf({u"ab", u"c"}), text, offsets, lengths);
    EXPECT_EQ(text, ZORUString(u"preabc"));
    EXPECT_EQ(elementsOf(offsets), (Ints{3, 5}));
    EXPECT_EQ(elementsOf(lengths), (Ints{2, 1}));
}

TEST(PackedStringList, UnpackClampsEveryNumberToTheTextAndTheArrays) {
    constexpr ZORInt32 kMax = std::numeric_limits<ZORInt32>::max();
    constexpr ZORInt32 kMin = std::numeric_limits<ZORInt32>::min();
    struct Case {
        Ints offsets, lengths;
        Items items;
    };
    const Case cases[] = {
        {{1}, {10}, {u"bc"}},              // a length past the end stops there
        {{5}, {1}, {u""}},                 // a start beyond the end
        {{-2}, {2}, {u"ab"}},              // a start below 0 counts as 0
        {{0}, {-1}, {u""}},                // a negative length counts as 0
        {{0, 0}, {3, 1}, {u"abc", u"a"}},  // overlapping items, not ascending
        {{2, 0}, {1, 2}, {u"c", u"ab"}},
        {{kMax}, {kMax}, {u""}},  // offset + length would overflow
        {{1}, {kMax}, {u"bc"}},
        {{kMin}, {kMin}, {u""}},
        {{0, 1, 2}, {1}, {u"a", u"", u""}},  // offsets without lengths: empty items
        {{}, {1, 2}, {}},                    // no offsets: no items, whatever the lengths
        {{1}, {1, 2, 3}, {u"b"}},            // surplus lengths are ignored
    };
    for (const Case& c : cases) EXPECT_EQ(unpack(u"abc", c.offsets, c.lengths), c.items);
    EXPECT_EQ(unpack(u"", {0, 3}, {1, 1}), (Items{u"", u""}));
}

TEST(PackedStringList, ArraysWithoutDataGiveNoItemsToRead) {
    const ZORUString text(u"abc");
    const ZORDynamicArray<ZORInt32> noData(nullptr, 4, nullptr, {});
    EXPECT_EQ(itemsOf(unpackStringList(text, noData, arrayOf<ZORInt32>({1}))), Items{});
    EXPECT_EQ(itemsOf(unpackStringList(text, arrayOf<ZORInt32>({1, 2}), noData)),
              (Items{u"", u""}));
}

}  // namespace
