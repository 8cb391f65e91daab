// A record's attributes: typed and generic values, set flags beside them, internal
// attributes, references.
#include <functional>

#include "PfwTestSupport.h"
#include "support/CountingService.h"
#include "support/PfwArrays.h"

using namespace ZOR;
using namespace ZOR::Test;
using Util::Units::FloatValue;

namespace {

// One value kind: how to write a sample value under a key and how to check that it reads
// back.
struct ValueKind {
    const char* name;
    // Both functions take the key from the caller, so one table entry can be used on different
    // records and under different names.
    std::function<ZORResult_19_0(const DynamicRef&, const ZORUString&)> write;
    std::function<::testing::AssertionResult(const DynamicRef&, const ZORUString&)> readsBack;
};

// Reads through the given getter and compares. A failing result is passed on with its own message,
// so a failed read is told apart from a wrong value.
template <class T, class Get>
::testing::AssertionResult readsAs(const T& expected, Get&& get) {
    // Starts at the type's default. The samples in valueKinds differ from that default, so a
    // getter that reports success without writing anything is still caught.
    T value{};
    if (auto r = ok(get(value)); !r) return r;
    if (value == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "reads another value";
}

// Builds the table anew for a model, since the reference kinds need a target inside that same
// model: references to another model's records are refused.
std::vector<ValueKind> valueKinds(const PfwModel& m) {
    // The lambdas capture this reference by value, so they remain usable after this function has
    // returned.
    const PersistentRef target = m.record(u"Target");
    const FloatValue unit{7, 3, 1, 2.5};
    return {
        {"bool", [](auto& r, auto& k) { return r->setBoolAttribute(k, true); },
         [](auto& r, auto& k) {
             return readsAs(true, [&](bool& v) { return r->getBoolAttribute(k, v); });
         }},
        {"int32", [](auto& r, auto& k) { return r->setInt32Attribute(k, -5); },
         [](auto& r, auto& k) {
             return readsAs(-5, [&](ZORInt32& v) { return r->getInt32Attribute(k, v); });
         }},
        {"int64", [](auto& r, auto& k) { return r->setInt64Attribute(k, -1234567890123); },
         [](auto& r, auto& k) {
             // Needs more than 32 bits, so a value narrowed on its way in or out would not compare
             // equal.
             return readsAs(ZORInt64{-1234567890123},
                            [&](ZORInt64& v) { return r->getInt64Attribute(k, v); });
         }},
        {"uint64", [](auto& r, auto& k) { return r->setUInt64Attribute(k, 1ULL << 63); },
         [](auto& r, auto& k) {
             // The top bit alone, one more than the largest signed 64-bit value, so a path through
             // a signed type that checks its range or sign would show.
             return readsAs(ZORUInt64{1ULL << 63},
                            [&](ZORUInt64& v) { return r->getUInt64Attribute(k, v); });
         }},
        {"string", [](auto& r, auto& k) { return r->setStringAttribute(k, u"part \U0001D11E"); },
         [](auto& r, auto& k) {
             // The last character lies outside the 16-bit range and takes two UTF-16 units; it
             // reads back equal only if both survive.
             return readsAs(ZORUString(u"part \U0001D11E"),
                            [&](ZORUString& v) { return r->getStringAttribute(k, v); });
         }},
        {"unit value", [unit](auto& r, auto& k) { return r->setFloatValueAttribute(k, unit); },
         [unit](auto& r, auto& k) {
             return readsAs(unit, [&](FloatValue& v) { return r->getFloatValueAttribute(k, v); });
         }},
        {"int32 array",
         [](auto& r, auto& k) {
             return r->setInt32ArrayAttribute(k, arrayOf({4, 5, 6}));
         },
         [](auto& r, auto& k) {
             ZORDynamicArray<ZORInt32> a;
             if (auto res = ok(r->getInt32ArrayAttribute(k, a)); !res) return res;
             // Compares the whole vector, so a wrong length fails as well as a wrong element or
             // order.
             return elementsOf(a) == std::vector<ZORInt32>{4, 5, 6} ? ::testing::AssertionSuccess()
                                                                    : ::testing::AssertionFailure();
         }},
        {"bool array",
         [](auto& r, auto& k) {
             return r->setBoolArrayAttribute(k, arrayOf({true, false}));
         },
         [](auto& r, auto& k) {
             ZORDynamicArray<ZORBool> a;
             if (auto res = ok(r->getBoolArrayAttribute(k, a)); !res) return res;
             return elementsOf(a) == std::vector<ZORBool>{true, false}
                        ? ::testing::AssertionSuccess()
                        : ::testing::AssertionFailure();
         }},
        {"unit value array",
         [unit](auto& r, auto& k) { return r->setFloatValueArrayAttribute(k, arrayOf({unit})); },
         [unit](auto& r, auto& k) {
             ZORDynamicArray<FloatValue> a;
             if (auto res = ok(r->getFloatValueArrayAttribute(k, a)); !res) return res;
             return elementsOf(a) == std::vector<FloatValue>{unit} ? ::testing::AssertionSuccess()
                                                                   : ::testing::AssertionFailure();
         }},
        {"reference",
         [target](auto& r, auto& k) { return r->setObjectReferenceAttribute(k, target); },
         [target](auto& r, auto& k) {
             PersistentRef v;
             if (auto res = ok(r->getObjectReferenceAttribute(k, v)); !res) return res;
             // Compares identity: the read must give back the very record that was written, not
             // another with equal content.
             return v.get() == target.get() ? ::testing::AssertionSuccess()
                                            : ::testing::AssertionFailure();
         }},
        {"reference array",
         [target](auto& r, auto& k) {
             return r->setObjectReferenceArrayAttribute(k,
                                                        arrayOf({target, PersistentRef(), target}));
         },
         [target](auto& r, auto& k) {
             CAE::PersistentObjectArray a;
             if (auto res = ok(r->getObjectReferenceArrayAttribute(k, a)); !res) return res;
             const auto e = elementsOf(a);
             // The sample is target, empty, target. An implementation that dropped empty
             // references would give two elements, and one that moved them would fail on the
             // places.
             return e.size() == 3 && e[0].get() == target.get() && e[1].isEmpty() &&
                            e[2].get() == target.get()
                        ? ::testing::AssertionSuccess()
                        : ::testing::AssertionFailure() << "elements or their places differ";
         }},
    };
}

// Reads one set flag. If the call itself fails, the expectation marks the test as failed and false
// is returned, so callers need no check of their own.
bool flag(const DynamicRef& r, ZORUInt16 index) {
    bool set = false;
    EXPECT_TRUE(ok(r->getAttributeSetFlag(index, set)));
    return set;
}

TEST(RecordAttributes, ValuesAndSetFlagsAreIndependent) {
    PfwModel m;
    for (const ValueKind& kind : valueKinds(m)) {
        SCOPED_TRACE(kind.name);
        const DynamicRef r = m.record(u"Proc");
        // Set before the value is written, so that the checks after the write can tell a cleared
        // flag from one that was not there.
        ASSERT_TRUE(ok(r->setAttributeSetFlag(3)));

        ASSERT_TRUE(ok(kind.write(r, u"Key")));
        EXPECT_TRUE(flag(r, 3)) << "a write cleared a flag";
        EXPECT_FALSE(flag(r, 4)) << "a write set a flag";
        EXPECT_TRUE(kind.readsBack(r, u"Key"));

        // The opposite direction: the flag goes while the value has to stay readable.
        ASSERT_TRUE(ok(r->clearAttributeSetFlag(3)));
        EXPECT_FALSE(flag(r, 3));
        EXPECT_TRUE(kind.readsBack(r, u"Key")) << "clearing the flag changed the value";

        // Flags are addressed by number, without a matching attribute: this record has a single
        // written one. The neighbours 199 and 201 show that exactly one flag changes.
        ASSERT_TRUE(ok(r->setAttributeSetFlag(200)));
        EXPECT_TRUE(flag(r, 200));
        EXPECT_FALSE(flag(r, 199));
        EXPECT_FALSE(flag(r, 201));
        EXPECT_TRUE(kind.readsBack(r, u"Key"));
    }
}

TEST(RecordAttributes, AttributesNeverWrittenReadAsTheEmptyValue) {
    PfwModel m;
    const DynamicRef r = m.record(u"Proc");
    // The variables start with contents on purpose. A typed read of an absent key succeeds and
    // must overwrite them, so leftovers such as 9 or "old" would show a getter that returned
    // early.
    bool b = true;
    ZORInt32 i = 9;
    ZORUString s(u"old");
    FloatValue f{1, 2, 3, 4.0};
    ZORDynamicArray<ZORInt32> a = arrayOf({1});
    PersistentRef ref = m.record(u"Other");
    EXPECT_TRUE(ok(r->getBoolAttribute(u"None", b)));
    EXPECT_TRUE(ok(r->getInt32Attribute(u"None", i)));
    EXPECT_TRUE(ok(r->getStringAttribute(u"None", s)));
    EXPECT_TRUE(ok(r->getFloatValueAttribute(u"None", f)));
    EXPECT_TRUE(ok(r->getInt32ArrayAttribute(u"None", a)));
    EXPECT_TRUE(ok(r->getObjectReferenceAttribute(u"None", ref)));
    EXPECT_FALSE(b);
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(f, FloatValue{});
    EXPECT_EQ(a.length(), 0u);
    EXPECT_TRUE(ref.isEmpty());

    ZORAny_19_0 any;
    // The generic read differs from the typed ones: it has no type to give an empty value of, and
    // reports the missing attribute.
    EXPECT_TRUE(fails(r->getAttributeValue(u"None", any), CAE::kNotFound));
}

TEST(RecordAttributes, ATypedReadOfAnotherTypeFailsAndAWriteRetypes) {
    PfwModel m;
    const DynamicRef r = m.record(u"Proc");
    ASSERT_TRUE(ok(r->setInt32Attribute(u"A", 2)));
    // A second write of the same type replaces the value under the key.
    ASSERT_TRUE(ok(r->setInt32Attribute(u"A", 3)));
    ZORInt32 i = 0;
    EXPECT_TRUE(ok(r->getInt32Attribute(u"A", i)));
    EXPECT_EQ(i, 3);
    ZORUString s(u"kept");
    ZORInt64 wide = 11;
    EXPECT_TRUE(fails(r->getStringAttribute(u"A", s), CAE::kTypeMismatch));
    // Even widening is refused: an attribute written as a 32-bit integer cannot be read as a
    // 64-bit one, though 3 would fit.
    EXPECT_TRUE(fails(r->getInt64Attribute(u"A", wide), CAE::kTypeMismatch));
    // A failed typed read leaves the caller's variable untouched, so "kept" and 11 are still
    // there.
    EXPECT_EQ(utf8(s), "kept");
    EXPECT_EQ(wide, 11);

    // The stored type belongs to the last write, not to the key: the string read that failed above
    // now succeeds.
    ASSERT_TRUE(ok(r->setStringAttribute(u"A", u"text")));
    EXPECT_TRUE(ok(r->getStringAttribute(u"A", s)));
    EXPECT_EQ(utf8(s), "text");
}

TEST(RecordAttributes, ArraysKeepBothDimensions) {
    PfwModel m;
    const DynamicRef r = m.record(u"Proc");
    // Ownership passes to the array built below, which gets deleteElementArray as its deleter; the
    // test must not free the buffer itself.
    auto* data = new ZORInt32[6]{1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(ok(r->setInt32ArrayAttribute(
        u"Grid", ZORDynamicArray<ZORInt32>(data, 3, 2, &deleteElementArray<ZORInt32>, {}))));
    ZORDynamicArray<ZORInt32> back;
    ASSERT_TRUE(ok(r->getInt32ArrayAttribute(u"Grid", back)));
    // The two dimensions are checked apart from the elements, since a flat array of six would hold
    // the same values.
    EXPECT_EQ(back.length(), 3u);
    EXPECT_EQ(back.dim2(), 2u);
    EXPECT_EQ(elementsOf(back), (std::vector<ZORInt32>{1, 2, 3, 4, 5, 6}));

    // Dimensions whose product does not fit 64 bits cannot describe any buffer.
    ZORInt32 one = 1;
    // The product is 2^80, which wraps to 0 in 64 bits, so a plain multiplication would take this
    // for an empty array. No deleter is given because the one element lives on the stack.
    const ZORDynamicArray<ZORInt32> huge(&one, 1ULL << 40, 1ULL << 40, nullptr, {});
    EXPECT_TRUE(fails(r->setInt32ArrayAttribute(u"Grid", huge), CAE::kInvalidArgument));
    ASSERT_TRUE(ok(r->getInt32ArrayAttribute(u"Grid", back)));
    // The refused write left the earlier grid in place: 3 times 2 elements, and not the oversized
    // array or nothing.
    EXPECT_EQ(back.elementCount(), 6u);
}

// An any without a type gives an empty string, so a comparison with a type name fails cleanly and
// no null type is followed.
ZORUString typeName(const ZORAny_19_0& any) {
    return any.getType() ? ZORUString::fromUTF8(any.getType()->getName()) : ZORUString();
}

TEST(RecordAttributes, GenericReadsCarryTheTypeOfWhatWasWritten) {
    PfwModel m;
    const DynamicRef r = m.record(u"Proc");
    const PersistentRef target = m.record(u"Target");
    ASSERT_TRUE(ok(r->setBoolAttribute(u"Bool", true)));
    ASSERT_TRUE(ok(r->setInt32Attribute(u"Int32", 7)));
    ASSERT_TRUE(ok(r->setUInt64Attribute(u"UInt64", 8)));
    ASSERT_TRUE(ok(r->setStringAttribute(u"String", u"s")));
    ASSERT_TRUE(ok(r->setFloatValueAttribute(u"Unit", FloatValue{1, 2, 3, 0.5})));
    ASSERT_TRUE(ok(r->setReal64ArrayAttribute(u"Reals", arrayOf({1.5, 2.5}))));
    ASSERT_TRUE(ok(r->setObjectReferenceAttribute(u"Ref", target)));
    ASSERT_TRUE(ok(r->setObjectReferenceArrayAttribute(u"Refs", arrayOf({target}))));

    // A row fills either type or element. Arrays are recognised by their kind and the name of
    // their content type, so their own name is left null and is not compared.
    const struct {
        const char16_t* key;
        ZORInt32 kind;
        const char* type;     // the value's type name
        const char* element;  // arrays: the element type's name
    } rows[] = {
        {u"Bool", tk_bool, "ZOR.ZORBool", nullptr},
        {u"Int32", tk_int32, "ZOR.ZORInt32", nullptr},
        {u"UInt64", tk_uint64, "ZOR.ZORUInt64", nullptr},
        {u"String", tk_string, "ZOR.ZORUString", nullptr},
        {u"Unit", tk_struct, "ZOR.Util.Units.FloatValue", nullptr},
        {u"Ref", tk_interface, "ZOR.PersistenceFW.CAEData.IPersistentObject", nullptr},
        {u"Reals", tk_array, nullptr, "ZOR.ZORReal64"},
        {u"Refs", tk_array, nullptr, "ZOR.PersistenceFW.CAEData.IPersistentObject"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(utf8(row.key));
        ZORAny_19_0 any;
        ASSERT_TRUE(ok(r->getAttributeValue(row.key, any)));
        // Must stop the test here, as the lines below call through the type.
        ASSERT_TRUE(any.getType());
        EXPECT_EQ(any.getType()->getKind(), row.kind);
        if (row.type) {
            EXPECT_EQ(any.getType()->getName(), row.type);
        }
        if (row.element) {
            EXPECT_TRUE(any.getType()->isDynamicArray());
            EXPECT_EQ(any.getType()->getContentType()->getName(), row.element);
        }
    }

    ZORAny_19_0 any;
    ASSERT_TRUE(ok(r->getAttributeValue(u"Int32", any)));
    ZORInt32 seven = 0;
    // The extraction reports whether the type matched, so it is checked apart from the value.
    EXPECT_TRUE(any >>= seven);
    EXPECT_EQ(seven, 7);
    ASSERT_TRUE(ok(r->getAttributeValue(u"Ref", any)));
    // The generic value holds the same service pointer as the reference that was written.
    EXPECT_EQ(heldService(any), target.getService());
}

TEST(RecordAttributes, GenericWritesKeepTheirTypeAndReachTheTypedReads) {
    PfwModel m;
    const DynamicRef r = m.record(u"Proc");
    // One any is reused for the writes below. The record must keep a value of its own, since the 9
    // is read back after this variable has been filled several times more.
    ZORAny_19_0 in;
    ASSERT_TRUE(ok(r->setAttributeValue(u"Int32", in <<= ZORInt32(9))));
    ASSERT_TRUE(ok(r->setAttributeValue(u"Int8", in <<= ZORInt8(-3))));
    ASSERT_TRUE(ok(r->setAttributeValue(u"Real32", in <<= ZORReal32(0.25f))));
    ASSERT_TRUE(ok(r->setAttributeValue(u"String", in <<= ZORUString(u"abc"))));
    // Writing an empty any still creates the attribute. A generic read of it later succeeds with
    // an empty value, where a key that was not written gives kNotFound.
    ASSERT_TRUE(ok(r->setAttributeValue(u"Empty", ZORAny_19_0())));
    ZORInt32Sequence sequence;
    sequence.append(4);
    sequence.append(5);
    // The sequence goes in by way of its type descriptor and a marshalling function; reading it
    // back below needs the same descriptor and the matching extract function.
    in.insertAs(getTC_ZOR_ZORInt32Sequence_19_0(),
                [&](ZORMarshaller_19_0& s) { ZORMarshaller_insert(sequence, s); });
    ASSERT_TRUE(ok(r->setAttributeValue(u"Sequence", in)));

    ZORInt32 i = 0;
    ZORUString s;
    EXPECT_TRUE(ok(r->getInt32Attribute(u"Int32", i)));
    EXPECT_EQ(i, 9);
    EXPECT_TRUE(ok(r->getStringAttribute(u"String", s)));
    EXPECT_EQ(utf8(s), "abc");
    // The variable still holds 9 from the read above, so the 0 proves that the typed read put the
    // empty value there.
    EXPECT_TRUE(ok(r->getInt32Attribute(u"Empty", i)));
    EXPECT_EQ(i, 0);

    ZORAny_19_0 out;
    ASSERT_TRUE(ok(r->getAttributeValue(u"Int8", out)));
    ZORInt8 small = 0;
    // Taken out as an 8-bit integer: the small type was kept and not widened when it was stored.
    EXPECT_TRUE(out >>= small);
    EXPECT_EQ(small, -3);
    ASSERT_TRUE(ok(r->getAttributeValue(u"Real32", out)));
    EXPECT_EQ(typeName(out), ZORUString(u"ZOR.ZORReal32"));
    ASSERT_TRUE(ok(r->getAttributeValue(u"Empty", out)));
    EXPECT_TRUE(out.isEmpty());
    ASSERT_TRUE(ok(r->getAttributeValue(u"Sequence", out)));
    EXPECT_EQ(typeName(out), ZORUString(u"ZOR.ZORInt32Sequence"));
    ZORInt32Sequence back;
    // Mirrors the insertion: the lambda rebuilds the sequence from the stored bytes, moving the
    // cursor it is handed.
    EXPECT_TRUE(out.extractAs(getTC_ZOR_ZORInt32Sequence_19_0(),
                              [&](const ZORMarshaller_19_0& st, const ZORUInt8*& c) {
                                  ZORMarshaller_extract(back, st, c);
                              }));
    EXPECT_EQ(elements(back), (std::vector<ZORInt32>{4, 5}));
}

TEST(RecordAttributes, InternalAttributesAreReadButNeverWritten) {
    PfwModel m;
    const DynamicRef r = m.record(u"Proc");
    // Revision and flag have setters of their own. They are set first so that the reads by name at
    // the end have known values to find.
    ASSERT_TRUE(ok(r->setRevision(7)));
    ASSERT_TRUE(ok(r->setFlag(1, true)));
    ZORAny_19_0 text;
    text <<= ZORUString(u"x");

    for (const char16_t* name : {u"mName", u"mRevision", u"mGUIDPart1", u"mBitFlags",
                                 u"mAttributeSetFlags", u"mDPOCollection"}) {
        SCOPED_TRACE(utf8(name));
        // The refusal covers the generic and the typed writes alike, and does not depend on the
        // value's type: even a string for mName is turned down.
        EXPECT_TRUE(fails(r->setAttributeValue(name, text), CAE::kRefused));
        EXPECT_TRUE(fails(r->setStringAttribute(name, u"x"), CAE::kRefused));
        EXPECT_TRUE(fails(r->setUInt64Attribute(name, 1), CAE::kRefused));
    }
    // Only particular names are reserved, not a pattern. A leading m followed by a capital, as in
    // mDescription, is still an ordinary attribute that can be written and read.
    for (const char16_t* name : {u"mDescription", u"Description", u"mdescription", u"m"}) {
        SCOPED_TRACE(utf8(name));
        EXPECT_TRUE(ok(r->setAttributeValue(name, text)));
        ZORUString back;
        EXPECT_TRUE(ok(r->getStringAttribute(name, back)));
        EXPECT_EQ(utf8(back), "x");
    }

    ZORUString name;
    EXPECT_TRUE(ok(r->getStringAttribute(u"mName", name)));
    EXPECT_EQ(utf8(name), "Proc");
    ZORUUID guid;
    ASSERT_TRUE(ok(r->getGUID(guid)));
    ZORUInt64 part1 = 0, oid = 0, parentOid = 0, rootOid = 0;
    EXPECT_TRUE(ok(r->getUInt64Attribute(u"mGUIDPart1", part1)));
    // The internal names give a second view of what the record's own getters answer; here the
    // GUID's high half.
    EXPECT_EQ(part1, guid.hi);
    ASSERT_TRUE(ok(r->getOID(oid)));
    ASSERT_TRUE(ok(m.root->getOID(rootOid)));
    EXPECT_TRUE(ok(r->getUInt64Attribute(u"mId", part1)));
    EXPECT_EQ(part1, oid);
    EXPECT_TRUE(ok(r->getUInt64Attribute(u"mParentOid", parentOid)));
    // The model helper puts its records under the root, so the parent's id must be that of the
    // root.
    EXPECT_EQ(parentOid, rootOid);
    ZORAny_19_0 any;
    ASSERT_TRUE(ok(r->getAttributeValue(u"mRevision", any)));
    // The extraction needs the matching width: the revision is held as 32 unsigned bits, the flags
    // below as 16.
    ZORUInt32 revision = 0;
    EXPECT_TRUE(any >>= revision);
    EXPECT_EQ(revision, 7u);
    ASSERT_TRUE(ok(r->getAttributeValue(u"mBitFlags", any)));
    ZORUInt16 bits = 0;
    EXPECT_TRUE(any >>= bits);
    // Flag number 1 is the bit of value 2, as 1 shifted left by 1 is 2; it is the only one set.
    EXPECT_EQ(bits, 2u);
}

TEST(RecordAttributes, NamesListTheInternalAttributesFirstThenTheWrittenOnesInOrder) {
    PfwModel m;
    const DynamicRef r = m.record(u"Proc");
    ASSERT_TRUE(ok(r->setInt32Attribute(u"Second", 1)));
    ASSERT_TRUE(ok(r->setStringAttribute(u"First", u"")));
    // Rewrites an existing key, which must not move it. Sorting by name, or moving a rewritten key
    // to the end, would both put First ahead of Second and fail the list below.
    ASSERT_TRUE(ok(r->setInt32Attribute(u"Second", 2)));
    ZORSequence<ZORUString> names, types;
    ASSERT_TRUE(ok(r->getAttributeNames(names, types)));
    std::vector<std::string> n, t;
    for (const auto& s : names) n.push_back(utf8(s));
    for (const auto& s : types) t.push_back(utf8(s));
    EXPECT_EQ(n, (std::vector<std::string>{"mName", "mId", "mGUIDPart1", "mGUIDPart2", "mBitFlags",
                                           "mRevision", "mParentOid", "mAttributeSetFlags",
                                           "Second", "First"}));
    // The two sequences run in parallel. The eight internal names take indexes 0 to 7, so the
    // written attributes start at 8.
    ASSERT_EQ(t.size(), n.size());
    EXPECT_EQ(t[0], "ZOR.ZORUString");
    EXPECT_EQ(t[8], "ZOR.ZORInt32");
    EXPECT_EQ(t[9], "ZOR.ZORUString");
}

TEST(RecordAttributes, ReferencesDoNotKeepTheirTargetsAlive) {
    PfwModel m;
    const DynamicRef r = m.record(u"Proc");
    {
        const DynamicRef target = m.record(u"Target");
        ASSERT_TRUE(ok(r->setObjectReferenceAttribute(u"Ref", target)));
        ASSERT_TRUE(
            ok(r->setObjectReferenceArrayAttribute(u"Refs", arrayOf<PersistentRef>({target}))));
        // The deletion and the end of this scope take away the record and the test's own reference
        // to it, leaving only the two attributes that name it.
        ASSERT_TRUE(ok(target->deleteObject()));
    }
    // Starts with a live record, so the empty result further down shows that the read overwrote
    // it.
    PersistentRef ref = r;
    EXPECT_TRUE(ok(r->getObjectReferenceAttribute(u"Ref", ref)));
    EXPECT_TRUE(ref.isEmpty());
    CAE::PersistentObjectArray refs;
    EXPECT_TRUE(ok(r->getObjectReferenceArrayAttribute(u"Refs", refs)));
    // The array keeps its length when a target goes: the place stays and reads as an empty
    // reference, so the positions of other elements would not shift.
    ASSERT_EQ(refs.length(), 1u);
    EXPECT_TRUE(refs.data()[0].isEmpty());
}

TEST(RecordAttributes, ReferencesOutsideTheModelAreRefused) {
    PfwModel m, other;
    const DynamicRef r = m.record(u"Proc");
    const PersistentRef elsewhere = other.record(u"Elsewhere");
    EXPECT_TRUE(fails(r->setObjectReferenceAttribute(u"Ref", elsewhere), CAE::kInvalidArgument));
    // The empty element alone would be accepted, as the reference array kind shows; the one from
    // the other model makes the whole write fail.
    EXPECT_TRUE(
        fails(r->setObjectReferenceArrayAttribute(u"Refs", arrayOf({PersistentRef(), elsewhere})),
              CAE::kInvalidArgument));
    // A service that is no record of any model. It goes in through the generic write, which must
    // apply the same check as the typed ones.
    CountingService foreign;
    EXPECT_TRUE(fails(r->setAttributeValue(u"Ref", referenceValue(ZORIService(
                                                       static_cast<ITestInterface*>(&foreign)))),
                      CAE::kInvalidArgument));
    ZORAny_19_0 any;
    // The refused writes did not even create the key, or this read would succeed with an empty
    // value.
    EXPECT_TRUE(fails(r->getAttributeValue(u"Ref", any), CAE::kNotFound)) << "nothing was written";
}

}  // namespace
