// A record's attributes and is-set flags.
#include <limits>
#include <memory>

#include "Record.h"

namespace ZOR::Pfw {

namespace {

ZORUString literal(const char16_t* text) {
    return ZORUString(true, text, -1);
}

// "m" and an upper-case letter: the record's own state, which no write may change, except
// the description, an ordinary attribute.
bool isInternalName(const ZORUString& name) {
    // Built once, on the first call, and shared by later ones; C++ makes the initialisation of a
    // local static safe when several threads arrive together.
    static const ZORUString description = literal(u"mDescription");
    const char16_t* units = name.getBuffer();
    // The length is tested first, so an empty or one-unit name is never indexed out of range.
    // "mName" passes this line; "m", "mname" and "Name" are ordinary. A name such as "mFoo" counts
    // as internal too, although internalValue has no answer for it.
    if (name.length() < 2 || units[0] != u'm' || units[1] < u'A' || units[1] > u'Z') return false;
    return !sameText(name, description);
}

// The internal attributes a record answers, in the order it lists them.
constexpr const char16_t* kInternalNames[] = {
    u"mName",     u"mId",       u"mGUIDPart1", u"mGUIDPart2",
    u"mBitFlags", u"mRevision", u"mParentOid", u"mAttributeSetFlags"};

// Takes the type's name from a Value holding a default T, so a mismatch message words the wanted
// type and the held type through the same function.
template <class T>
ZORUString typeText() {
    return valueTypeName(Value(std::in_place_type<T>));
}

ZORResult_19_0 typeMismatch(const ZORUString& key, const Value& held, const ZORUString& wanted) {
    return failure(CAE::kTypeMismatch, "attribute " + toUtf8(key) + " holds " +
                                           toUtf8(valueTypeName(held)) + ", not " + toUtf8(wanted));
}

// The stored value read as T: an attribute never written, or written empty, reads as the
// empty value.
template <class T, class Out>
ZORResult_19_0 readAs(const ZORUString& key, const Value* held, Out&& out) {
    // A missing value is no error here: `out` gets a null pointer and the result is a success.
    // getAttributeValue differs, answering a missing attribute with kNotFound.
    if (!held || std::holds_alternative<std::monostate>(*held)) {
        out(static_cast<const T*>(nullptr));
        return {};
    }
    // The held alternative must be exactly T; no conversion between number types is tried. On a
    // mismatch `out` is not called, so whatever it would have filled keeps its old content.
    if (const T* v = std::get_if<T>(held)) {
        out(v);
        return {};
    }
    return typeMismatch(key, *held, typeText<T>());
}

// Dimensions that multiply without overflow, and a buffer where elements are claimed.
template <class T>
ZORResult_19_0 checkArray(const ZORDynamicArray<T>& values, ZORUInt64& count) {
    const ZORUInt64 dim1 = values.length(), dim2 = values.dim2();
    // Dividing the maximum avoids computing the product that might wrap. With dim1 = 2^33 and dim2
    // = 2^31 the quotient is 2^33 - 1, which dim1 exceeds, so the array is refused instead of its
    // count wrapping to 0.
    if (dim2 != 0 && dim1 > std::numeric_limits<ZORUInt64>::max() / dim2)
        return failure(CAE::kInvalidArgument, "array dimensions overflow");
    // A second dimension of 0 marks a one-dimensional array: 5 by 0 counts 5 elements, 5 by 3
    // counts 15.
    count = dim2 != 0 ? dim1 * dim2 : dim1;
    if (count != 0 && !values.data()) return failure(CAE::kInvalidArgument, "array without data");
    return {};
}

// Booleans are stored as 0 or 1 in another element type, so they need a comparison on the way out;
// other types pass through unchanged.
template <class T, class Stored>
T element(const Stored& stored) {
    if constexpr (std::is_same_v<T, ZORBool>)
        return stored != 0;
    else
        return stored;
}

// A new array, owned by the handle, with the dimensions of `source` and its elements
// converted one by one.
template <class T, class Source, class Convert>
ZORDynamicArray<T> newArray(const Source& source, Convert&& convert) {
    const std::size_t count = source.elements.size();
    auto data = std::make_unique_for_overwrite<T[]>(count);
    for (std::size_t i = 0; i < count; ++i) data[i] = convert(source.elements[i]);
    return adoptElementArray(std::move(data), source.dim1, source.dim2,
                             ArrayElementType<T>::fallback());
}

}  // namespace

// Callers hold m_data, both for the search and for as long as they use the pointer. Appending to
// m_attributes may move the values, so the pointer must not be kept across an insertion.
Value* Record::findValue(const ZORUString& key) {
    const KeyUnits units(key);
    // Has to equal the 32-bit hash storeValue computes with hashText, or stored attributes would
    // no longer be found.
    const auto hash = static_cast<std::uint32_t>(units.hash());
    // The hash comparison is a cheap filter; the name comparison decides, since two names can
    // share a hash. Positions count from 1, so the third attribute has position 3 and sits at
    // m_attributes[2].
    const AttributeSlot* slot = m_attributeIndex.find(hash, [&](const AttributeSlot& s) {
        return s.hash == hash && units.sameAs(m_attributes[s.position - 1].name);
    });
    return slot ? &m_attributes[slot->position - 1].value : nullptr;
}

// Fills `value` and returns true, or returns false for a name it does not know. It takes the lock
// each field needs by itself, so callers must not already hold m_data.
bool Record::internalValue(const ZORUString& name, Value& value) {
    if (name == literal(u"mName")) {
        std::lock_guard lock(m_model->structure);
        value = m_name;
    } else if (name == literal(u"mId")) {
        value = m_oid;
    } else if (name == literal(u"mGUIDPart1")) {
        value = m_guid.hi;
    } else if (name == literal(u"mGUIDPart2")) {
        value = m_guid.lo;
    } else if (name == literal(u"mParentOid")) {
        // Declared before the lock so that it is destroyed after it: if this turns out to be the
        // last reference to the parent, the parent is not torn down while the structure lock is
        // held.
        RecordRef parent;
        std::lock_guard lock(m_model->structure);
        parent = parentRecord();
        value = parent ? parent->m_oid : ZORUInt64{0};
    } else {
        std::lock_guard lock(m_data);
        if (name == literal(u"mBitFlags"))
            value = m_flags;
        else if (name == literal(u"mRevision"))
            value = m_revision;
        else if (name == literal(u"mAttributeSetFlags")) {
            // Needs m_data, held here, because words past the inline ones live in a vector that a
            // setter may resize.
            std::vector<ZORUInt64> words = setFlagWords();
            // Read before the move below, which leaves `words` without its elements.
            const ZORUInt64 count = words.size();
            value = ArrayValue<ZORUInt64>{std::move(words), count, 0};
        } else
            return false;
    }
    return true;
}

// Replaces or appends the value under `key`. A replaced value is moved into `old`, which belongs
// to the caller and so outlives the lock taken here: its destructor runs with m_data free. For a
// new key `old` stays as it was.
ZORResult_19_0 Record::storeValue(const ZORUString& key, Value&& value, Value& old) {
    if (isInternalName(key))
        return failure(CAE::kRefused, "internal attribute " + toUtf8(key) +
                                          " is the record's own and cannot "
                                          "be written");
    std::lock_guard lock(m_data);
    if (Value* slot = findValue(key)) {
        old = std::move(*slot);
        *slot = std::move(value);
        return {};
    }
    m_attributes.push_back({key, std::move(value)});
    const auto hash = static_cast<std::uint32_t>(hashText(key));
    // The size after the append is the new attribute's position counted from 1: the first one
    // stored gets 1. The append must therefore come first.
    m_attributeIndex.insert(hash, {hash, static_cast<std::uint32_t>(m_attributes.size())});
    return {};
}

template <class T>
ZORResult_19_0 Record::setScalar(const ZORUString& key, const T& value) {
    {
        // A value of the same type is overwritten in place: nothing foreign is let go.
        std::lock_guard lock(m_data);
        // An internal name is never found here, so it falls through to storeValue and is refused
        // there. An absent value or one of another type goes the same way; storeValue searches
        // again, because the lock is released in between.
        if (Value* stored = findValue(key))
            if (T* held = std::get_if<T>(stored)) {
                *held = value;
                return {};
            }
    }
    Value old;
    return storeValue(key, Value(std::in_place_type<T>, value), old);
}

template <class T>
ZORResult_19_0 Record::getScalar(const ZORUString& key, T& value) {
    // Assigned straight from the stored value: a conditional expression would copy it
    // into a temporary first.
    auto out = [&](const T* v) {
        if (v)
            value = *v;
        else
            value = T{};
    };
    {
        // No value is ever stored under an internal name: a stored one answers at once.
        std::lock_guard lock(m_data);
        // The copy into the caller's variable happens inside readAs, while the lock still protects
        // the stored value.
        if (const Value* held = findValue(key)) return readAs<T>(key, held, out);
    }
    Value internal;
    // Reached only when nothing is stored under the key, and with m_data released, as
    // internalValue may lock it. A name it does not know ends in the last line and reads as T{}.
    if (isInternalName(key) && internalValue(key, internal)) return readAs<T>(key, &internal, out);
    return readAs<T>(key, nullptr, out);
}

// Checks and copies the whole array before storeValue takes the lock, so an invalid array leaves
// the stored value untouched and a long copy does not block readers.
template <class T>
ZORResult_19_0 Record::setArray(const ZORUString& key, const ZORDynamicArray<T>& values) {
    ZORUInt64 count = 0;
    if (ZORResult_19_0 r = checkArray(values, count); !r.isOk()) return r;
    ArrayValue<T> array{{}, values.length(), values.dim2()};
    // Elements lie flat whatever the dimensions: a 2 by 3 array becomes 6 elements, with 2 and 3
    // kept beside them for the reader.
    array.elements.resize(count);
    if constexpr (std::is_same_v<T, ZORBool>) {
        // Read as bytes: a byte other than 0 or 1 is not a valid bool object.
        const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
        for (ZORUInt64 i = 0; i < count; ++i) array.elements[i] = bytes[i] != 0 ? 1 : 0;
    } else {
        std::copy(values.data(), values.data() + count, array.elements.begin());
    }
    Value old;
    return storeValue(key, std::move(array), old);
}

// Builds the answer in `result` and hands it over only on success, so a type mismatch leaves the
// caller's array alone. An attribute never written yields a default array.
template <class T>
ZORResult_19_0 Record::getArray(const ZORUString& key, ZORDynamicArray<T>& values) {
    ZORDynamicArray<T> result;
    auto out = [&](const ArrayValue<T>* v) {
        if (v) result = newArray<T>(*v, [](const auto& e) { return element<T>(e); });
    };
    ZORResult_19_0 r;
    Value internal;
    if (isInternalName(key) && internalValue(key, internal)) {
        r = readAs<ArrayValue<T>>(key, &internal, out);
    } else {
        // Held through the conversion, since `out` reads the elements directly from the stored
        // value.
        std::lock_guard lock(m_data);
        r = readAs<ArrayValue<T>>(key, findValue(key), out);
    }
    if (r.isOk()) values = std::move(result);
    return r;
}

// Defines a setter and a getter for each entry of the type list. The operation name passed to
// write or run is pasted from the same Name as the method, so the two cannot drift apart.
#define ZOR_PFW_DEFINE_SCALAR_ATTRIBUTE(Name, Type, In)                                     \
    ZORResult_19_0 Record::set##Name##Attribute(const ZORUString& key, In value) {          \
        return write("set" #Name "Attribute", [&] { return setScalar<Type>(key, value); }); \
    }                                                                                       \
    ZORResult_19_0 Record::get##Name##Attribute(const ZORUString& key, Type& value) {       \
        return run("get" #Name "Attribute", [&] { return getScalar<Type>(key, value); });   \
    }
ZOR_PFW_SCALAR_ATTRIBUTE_TYPES(ZOR_PFW_DEFINE_SCALAR_ATTRIBUTE)
#undef ZOR_PFW_DEFINE_SCALAR_ATTRIBUTE

#define ZOR_PFW_DEFINE_ARRAY_ATTRIBUTE(Name, Element)                                             \
    ZORResult_19_0 Record::set##Name##ArrayAttribute(const ZORUString& key,                       \
                                                     const ZORDynamicArray<Element>& values) {    \
        return write("set" #Name "ArrayAttribute",                                                \
                     [&] { return setArray<Element>(key, values); });                             \
    }                                                                                             \
    ZORResult_19_0 Record::get##Name##ArrayAttribute(const ZORUString& key,                       \
                                                     ZORDynamicArray<Element>& values) {          \
        return run("get" #Name "ArrayAttribute", [&] { return getArray<Element>(key, values); }); \
    }
ZOR_PFW_ARRAY_ATTRIBUTE_TYPES(ZOR_PFW_DEFINE_ARRAY_ATTRIBUTE)
#undef ZOR_PFW_DEFINE_ARRAY_ATTRIBUTE

ZORResult_19_0 Record::setObjectReferenceAttribute(const ZORUString& key,
                                                   const PersistentRef& reference) {
    return write("setObjectReferenceAttribute", [&] {
        ReferenceValue value;
        // Resolved before anything is stored: on failure the attribute keeps its previous value.
        if (ZORResult_19_0 r = weakReferenceTo(reference.getService(), *m_model, value.target);
            !r.isOk())
            return r;
        Value old;
        return storeValue(key, std::move(value), old);
    });
}

ZORResult_19_0 Record::getObjectReferenceAttribute(const ZORUString& key,
                                                   PersistentRef& reference) {
    return run("getObjectReferenceAttribute", [&] {
        WeakRecord target;
        ZORResult_19_0 r;
        {
            // Only the weak reference is copied under the lock; lockReference is called after the
            // block, with m_data free.
            std::lock_guard lock(m_data);
            r = readAs<ReferenceValue>(key, findValue(key), [&](const ReferenceValue* v) {
                if (v) target = v->target;
            });
        }
        if (r.isOk()) reference = target.lockReference();
        return r;
    });
}

ZORResult_19_0 Record::setObjectReferenceArrayAttribute(
    const ZORUString& key, const CAE::PersistentObjectArray& references) {
    return write("setObjectReferenceArrayAttribute", [&] {
        ZORUInt64 count = 0;
        if (ZORResult_19_0 r = checkArray(references, count); !r.isOk()) return r;
        ReferenceArrayValue array{std::vector<WeakRecord>(count), references.length(),
                                  references.dim2()};
        // One reference that fails ends the whole call. The array is still local at that point, so
        // a partly filled one is never stored.
        for (ZORUInt64 i = 0; i < count; ++i)
            if (ZORResult_19_0 r =
                    weakReferenceTo(references.data()[i].getService(), *m_model, array.elements[i]);
                !r.isOk())
                return r;
        Value old;
        return storeValue(key, std::move(array), old);
    });
}

ZORResult_19_0 Record::getObjectReferenceArrayAttribute(const ZORUString& key,
                                                        CAE::PersistentObjectArray& references) {
    return run("getObjectReferenceArrayAttribute", [&] {
        ReferenceArrayValue array;
        // Tells an attribute never written, which gives a default array, from a stored array,
        // which keeps its dimensions even when it has no elements.
        bool found = false;
        ZORResult_19_0 r;
        {
            std::lock_guard lock(m_data);
            r = readAs<ReferenceArrayValue>(key, findValue(key), [&](const ReferenceArrayValue* v) {
                if (v) array = *v;
                found = v != nullptr;
            });
        }
        if (!r.isOk()) return r;
        // Works on the private copy, so the references are locked one by one without m_data.
        references = found ? newArray<PersistentRef>(
                                 array, [](const WeakRecord& e) { return e.lockReference(); })
                           : CAE::PersistentObjectArray();
        return r;
    });
}

ZORResult_19_0 Record::setAttributeValue(const ZORUString& name, const ZORAny_19_0& value) {
    return write("setAttributeValue", [&] {
        Value stored;
        // Converted before the lock is taken; a value that cannot be converted leaves the
        // attribute unchanged. Internal names are refused later, by storeValue.
        if (ZORResult_19_0 r = valueFromAny(value, *m_model, stored); !r.isOk()) return r;
        Value old;
        return storeValue(name, std::move(stored), old);
    });
}

ZORResult_19_0 Record::getAttributeValue(const ZORUString& name, ZORAny_19_0& value) {
    return run("getAttributeValue", [&] {
        ZORAny_19_0 result;
        Value internal;
        // An internal name without an answer, such as "mFoo", goes on to the stored attributes and
        // ends as kNotFound.
        if (isInternalName(name) && internalValue(name, internal)) {
            valueToAny(internal, result);
        } else {
            std::lock_guard lock(m_data);
            const Value* held = findValue(name);
            if (!held) return failure(CAE::kNotFound, "no attribute " + toUtf8(name));
            valueToAny(*held, result);
        }
        value = std::move(result);
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getAttributeNames(ZORSequence<ZORUString>& names,
                                         ZORSequence<ZORUString>& typeNames) {
    return run("getAttributeNames", [&] {
        // Two parallel lists: entry i of `t` is the type of entry i of `n`. Both are filled
        // completely before they replace the caller's sequences.
        ZORSequence<ZORUString> n, t;
        for (const char16_t* internalName : kInternalNames) {
            const ZORUString name = literal(internalName);
            Value value;
            // The value is fetched just for its type name. This loop must finish before m_data is
            // locked below, because internalValue locks it too.
            internalValue(name, value);
            n.append(name);
            t.append(valueTypeName(value));
        }
        std::lock_guard lock(m_data);
        // Stored attributes follow in the order they were first written, since storeValue appends
        // new ones and overwrites existing ones in place.
        for (const Attribute& a : m_attributes) {
            n.append(a.name);
            t.append(valueTypeName(a.value));
        }
        names = std::move(n);
        typeNames = std::move(t);
        return ZORResult_19_0();
    });
}

namespace {
// The bit within a 64-bit word: index 70 belongs to word 70 / 64 = 1 and bit 70 % 64 = 6. The
// shifted 1 must be 64 bits wide, as shifting a plain int by up to 63 would be undefined.
constexpr ZORUInt64 flagBit(ZORUInt16 index) {
    return ZORUInt64{1} << (index % 64u);
}
}  // namespace

ZORResult_19_0 Record::setAttributeSetFlag(ZORUInt16 index) {
    return write("setAttributeSetFlag", [&] {
        const unsigned word = index / 64u;
        // The first words are atomics and need no lock; later ones sit in a vector that can grow
        // and are reached only under m_data.
        if (word < kInlineSetFlagWords) {
            // Every write of an attribute marks its flag again: most find it set.
            std::atomic<ZORUInt64>& bits = m_setFlags[word];
            if (!(bits.load(std::memory_order_relaxed) & flagBit(index)))
                bits.fetch_or(flagBit(index), std::memory_order_relaxed);
            // m_setFlagWords counts the words in use and only rises. A failed exchange reloads
            // `words`, so the loop ends as soon as the count covers this word: setting word 1
            // raises 0 to 2, but leaves a 3 stored by another thread alone.
            ZORUInt16 words = m_setFlagWords.load(std::memory_order_relaxed);
            while (words <= word &&
                   !m_setFlagWords.compare_exchange_weak(words, static_cast<ZORUInt16>(word + 1),
                                                         std::memory_order_relaxed)) {
            }
            return ZORResult_19_0();
        }
        std::lock_guard lock(m_data);
        std::vector<ZORUInt64>& more = extras().moreSetFlags;
        // New words start at 0. The vector grows before the count below is raised, so
        // setFlagWords, called under the same lock, never reads past its end.
        if (word - kInlineSetFlagWords >= more.size()) more.resize(word - kInlineSetFlagWords + 1);
        more[word - kInlineSetFlagWords] |= flagBit(index);
        // A plain store cannot lower the count: other writers of these later words wait for
        // m_data, and the lock-free path raises it no further than kInlineSetFlagWords.
        if (m_setFlagWords.load(std::memory_order_relaxed) <= word)
            m_setFlagWords.store(static_cast<ZORUInt16>(word + 1), std::memory_order_relaxed);
        return ZORResult_19_0();
    });
}

// Clears the bit but leaves m_setFlagWords as it is, so mAttributeSetFlags keeps its length and
// may end in zero words.
ZORResult_19_0 Record::clearAttributeSetFlag(ZORUInt16 index) {
    return write("clearAttributeSetFlag", [&] {
        const unsigned word = index / 64u;
        if (word < kInlineSetFlagWords) {
            std::atomic<ZORUInt64>& bits = m_setFlags[word];
            if (bits.load(std::memory_order_relaxed) & flagBit(index))
                bits.fetch_and(~flagBit(index), std::memory_order_relaxed);
            return ZORResult_19_0();
        }
        std::lock_guard lock(m_data);
        // A word that was never stored already reads as clear, so nothing is grown for it.
        if (Extras* x = extrasIfAny(); x && word - kInlineSetFlagWords < x->moreSetFlags.size())
            x->moreSetFlags[word - kInlineSetFlagWords] &= ~flagBit(index);
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getAttributeSetFlag(ZORUInt16 index, bool& set) {
    return run("getAttributeSetFlag", [&] {
        const unsigned word = index / 64u;
        if (word < kInlineSetFlagWords) {
            set = m_setFlags[word].load(std::memory_order_relaxed) & flagBit(index);
            return ZORResult_19_0();
        }
        std::lock_guard lock(m_data);
        const std::vector<ZORUInt64>& more = extrasOrNone().moreSetFlags;
        // The size test comes first: an index past the stored words answers false instead of
        // reading beyond the vector.
        set = word - kInlineSetFlagWords < more.size() &&
              (more[word - kInlineSetFlagWords] & flagBit(index));
        return ZORResult_19_0();
    });
}

// The caller holds m_data, which keeps the count and the later words consistent. With
// kInlineSetFlagWords + 1 words in use, the last one comes from moreSetFlags[0].
std::vector<ZORUInt64> Record::setFlagWords() const {
    std::vector<ZORUInt64> words(m_setFlagWords.load(std::memory_order_relaxed));
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = i < kInlineSetFlagWords ? m_setFlags[i].load(std::memory_order_relaxed)
                                           : extrasOrNone().moreSetFlags[i - kInlineSetFlagWords];
    return words;
}

}  // namespace ZOR::Pfw
