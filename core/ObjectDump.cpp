// The dump of a dynamic object's attributes to standard output: a header, then one line per
// attribute that is neither one of the framework's own nor a set-flag attribute, each value
// rendered by the kind of its type. A diagnostic for people: it writes whatever the trace
// level, writes no trace line and changes nothing.
//
// Every line is built whole in a fresh stream (so numbers take the default formatting, six
// significant digits for reals, whatever the host did to std::cout) and then written with a
// newline and a flush, leaving std::cout's formatting as the host set it: a read that raises
// leaves the lines before it on the terminal.
#include <ZOR/PersistenceFW/CAEData/IBlobInterface.h>
#include <ZOR/Util/Units/FloatValue.h>
#include <ZOR/ZORStringUtility.h>

#include <iostream>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "binding/Marshalling.h"
#include "binding/StringUtility.h"
#include "core/Errors.h"
#include "core/Hex.h"
#include "core/KAMDynamicObject.h"
#include "core/Narrow.h"

namespace ZOR::KAM {
namespace {

using PersistenceFW::CAEData::BlobRecord;
using PersistenceFW::CAEData::IBlobInterface;
using Util::Units::FloatValue;

constexpr std::string_view kFloatValueName = typeCodeName<FloatValue>;
constexpr std::string_view kPersistentObjectName =
    typeCodeName<PersistenceFW::CAEData::IPersistentObjectInterface>;

// The framework's own attributes, hidden by their exact names.
constexpr const char16_t* kInternalNames[] = {u"mDPOCollection",
                                              u"mParentOid",
                                              u"mId",
                                              u"Dummy",
                                              u"mInteractionToRepMap",
                                              u"mCustomGenericContainerTypeGUIDPart1",
                                              u"mCustomGenericContainerTypeGUIDPart2",
                                              u"mCustomInteractionRepTypeGUIDPart1",
                                              u"mCustomInteractionRepTypeGUIDPart2",
                                              u"mName",
                                              u"mBitFlags",
                                              u"mRevision",
                                              u"mGUIDPart1",
                                              u"mGUIDPart2"};

// The listed names must match exactly, while the set-flag test is a substring search, so the flag
// text hides a name wherever it stands in it.
bool isHidden(const ZORUString& name) {
    for (const char16_t* internal : kInternalNames)
        if (name == ZORUString(internal)) return true;
    return name.indexOf(ZORUString(u"AttributeSetFlags")) >= 0;
}

std::string text(const ZORUString& s) {
    return StringUtility::stringFromUString(s, true);
}

const StringUtility::StringUtilityInstance_19_0& strings() {
    return StringUtility::baseStringUtilityInstance_19_0();
}

// Written unformatted, so that no width, fill or flag the host left on std::cout touches the
// line, and none of them is used up.
void printLine(std::string line) {
    line += '\n';
    std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cout.flush();
}

// "Null", a blob by its file or its length, or the record's type and name with the type's
// "Simulation." prefix dropped.
std::string formatReference(const PersistentRecord& reference) {
    // Answered first because everything below goes through the pointer.
    if (!reference) return "Null";
    ZORUString name, typeName;
    reference->getName(name);
    reference->getTypeName(typeName);
    // The comparison uses the full type name, so it has to come before the prefix is dropped.
    if (typeName == ZORUString(u"Simulation.Blob")) {
        const ZORSmartPointer<IBlobInterface> blob(reference);
        BlobRecord record;
        checkResult(blob->getBlobRecord(record));
        // A blob with a file name is shown by that name even if its record also carries a length.
        if (!record.fileName.isEmpty()) return "External blob(" + text(record.fileName) + ")";
        return "Internal blob of length " +
               strings().stringFromInt64(static_cast<ZORInt64>(record.length), false);
    }
    // With one part missing the other stands alone, without parentheses, and with both missing the
    // label is empty. Type Simulation.Node and name n1 give Simulation.Node(n1), which the next
    // step shortens to Node(n1).
    ZORUString label = name.isEmpty()       ? typeName
                       : typeName.isEmpty() ? name
                                            : typeName + u"(" + name + u")";
    // 11 is the length of the prefix including its dot. The test runs on the finished label, so it
    // also applies when the label consists of the name alone.
    if (label.startsWith(ZORUString(u"Simulation."))) label.remove(0, 11);
    return text(label);
}

// One byte per boolean element, as arrays hold them.
struct BoolElement {
    // Compared with 0 when printed, so any non-zero byte reads as True.
    ZORUInt8 byte;
};

// A type that matches no branch adds nothing, so a new element type for the lists needs its own
// branch here. Integers of 8 bits go through the 64-bit conversion and therefore appear as
// numbers, not characters.
template <class T>
void appendElement(std::string& list, const T& element) {
    // Must come before the general integer branch, which this type would also satisfy: that branch
    // casts to signed 64 bits and would turn 18446744073709551615 into -1.
    if constexpr (std::is_same_v<T, ZORUInt64>)
        list += std::to_string(element);
    else if constexpr (std::is_integral_v<T>)
        list += strings().stringFromInt64(static_cast<ZORInt64>(element), false);
    else if constexpr (std::is_same_v<T, ZORReal32>)
        list += strings().stringFromReal32(element, false);
    else if constexpr (std::is_same_v<T, ZORReal64>)
        list += strings().stringFromReal64(element, false);
    else if constexpr (std::is_same_v<T, FloatValue>)
        list += strings().stringFromReal64(element.value, false);
    else if constexpr (std::is_same_v<T, BoolElement>)
        list += element.byte != 0 ? "True" : "False";
    else if constexpr (std::is_same_v<T, ZORUString>)
        list += '"' + text(element) + '"';
    else if constexpr (std::is_same_v<T, ZORIService>) {
        // Only records have a text; an element of another interface contributes none.
        const auto record =
            narrowQuietly<PersistenceFW::CAEData::IPersistentObjectInterface>(element);
        // An empty element reads as Null through formatReference. A set element that could not be
        // narrowed leaves its place blank between the commas, so the positions of the others stay
        // readable.
        if (record || !element) list += formatReference(record);
    }
}

// " [" and the first maxElements elements, then "]", or ",...]" when some were left out;
// nothing for no elements.
template <class T>
std::string formatArrayElements(std::span<const T> elements, ZORUInt32 maxElements) {
    // Without this an empty array would print a pair of brackets after its length.
    if (elements.empty()) return {};
    const ZORUInt64 limit = maxElements;
    // With a limit of 3, five elements print as [a,b,c,...] and exactly three as [a,b,c]. A limit
    // of 0 on a non-empty array shows no element and gives [,...].
    const ZORUInt64 shown = std::min<ZORUInt64>(limit, elements.size());
    std::string list = " [";
    for (ZORUInt64 i = 0; i < shown; ++i) {
        if (i != 0) list += ',';
        appendElement(list, elements[i]);
    }
    list += elements.size() > limit ? ",...]" : "]";
    return list;
}

// Holds references, not copies, so it is valid only while the name, value and type it was built
// from exist. The writers use it during their call and keep nothing of it.
struct Attribute {
    const ZORUString& name;
    const ZORAny_19_0& value;
    const ZORTypeCode_19_0& type;
    ZORUInt32 maxElements;
};

// A missing type counts as tk_null, so callers can compare or switch on the result without testing
// the pointer first.
ZORInt32 kindOf(const ZORTypeCode_19_0& type) {
    return type ? type->getKind() : ZORInt32{tk_null};
}
// A missing type and a missing content type both end as tk_null, because kindOf handles the empty
// type code.
ZORInt32 contentKindOf(const ZORTypeCode_19_0& type) {
    return kindOf(type ? type->getContentType() : ZORTypeCode_19_0());
}
// A missing type gives an empty name, which equals neither of the framework type names the row
// tests look for.
std::string nameOf(const ZORTypeCode_19_0& type) {
    return type ? type->getName() : std::string();
}

// "  N = "
std::ostringstream& start(std::ostringstream& line, const Attribute& a) {
    line << "  " << text(a.name) << " = ";
    return line;
}
// "  N = D = "
std::ostringstream& startValue(std::ostringstream& line, const Attribute& a) {
    start(line, a) << a.value.getTypeDesc() << " = ";
    return line;
}

// Serves the plain number rows of the table. The number takes the stream's formatting, whereas
// list elements are converted by the string utility, so a real may read differently here than
// inside a list.
template <class T>
void scalarLine(std::ostringstream& line, const Attribute& a) {
    T value{};
    a.value >>= value;
    if constexpr (std::is_same_v<T, ZORInt8> || std::is_same_v<T, ZORUInt8>)
        startValue(line, a) << static_cast<int>(value);  // a number, not a character
    else
        startValue(line, a) << value;
}

// A sequence with its length and, unless withElements is false, its element list. A sequence
// that cannot be taken out as one of T is shown by its element type alone.
template <class T, bool withElements = true>
void sequenceLine(std::ostringstream& line, const Attribute& a) {
    ZORSequence<T> sequence;
    // The row was picked by the content kind alone, so this extraction is the stricter check. It
    // runs before anything is written, which lets the fallback start the line afresh.
    if (!(a.value >>= sequence)) {
        // The type can be dereferenced here: a missing one has kind tk_null and never reaches a
        // sequence row.
        start(line, a) << "Sequence of " << nameOf(a.type->getContentType());
        return;
    }
    start(line, a) << a.value.getTypeDesc() << " of length " << sequence.length();
    // The table turns the list off for ZORBool. The branch is then discarded at compile time, so a
    // sequence of that type need not offer contiguous elements for the span.
    if constexpr (withElements) {
        const auto& held = sequence.elements();
        line << formatArrayElements(std::span<const T>(held.data(), held.size()), a.maxElements);
    }
}

// Runs after ofNumbers has accepted the content kind. A number kind newly admitted there needs a
// case here too, or it falls to the default and is extracted as a sequence of ZORReal64.
void numberSequenceLine(std::ostringstream& line, const Attribute& a) {
    switch (contentKindOf(a.type)) {
        case tk_int8:
            return sequenceLine<ZORInt8>(line, a);
        case tk_uint8:
            return sequenceLine<ZORUInt8>(line, a);
        case tk_int16:
            return sequenceLine<ZORInt16>(line, a);
        case tk_uint16:
            return sequenceLine<ZORUInt16>(line, a);
        case tk_int32:
            return sequenceLine<ZORInt32>(line, a);
        case tk_uint32:
            return sequenceLine<ZORUInt32>(line, a);
        case tk_int64:
            return sequenceLine<ZORInt64>(line, a);
        case tk_uint64:
            return sequenceLine<ZORUInt64>(line, a);
        case tk_real32:
            return sequenceLine<ZORReal32>(line, a);
        // Carries tk_real64, which has no case of its own.
        default:
            return sequenceLine<ZORReal64>(line, a);
    }
}

// Views the untyped buffer as elements of T without copying. T must be the exact memory form of
// the stored elements, since nothing here checks it; arrayElements makes that choice from the
// element type.
template <class T>
std::string listOf(const ZORUntypedArray& elements, ZORUInt32 maxElements) {
    return formatArrayElements(
        std::span<const T>(static_cast<const T*>(elements.data()), elements.elementCount()),
        maxElements);
}

// The element list of an array, by the element type's memory form.
std::string arrayElements(const ZORTypeCode_19_0& elementType, const ZORUntypedArray& elements,
                          ZORUInt32 maxElements) {
    // Tested by name before the switch, because the kind alone cannot tell this type from another
    // of the same kind.
    if (nameOf(elementType) == kFloatValueName) return listOf<FloatValue>(elements, maxElements);
    switch (kindOf(elementType)) {
        case tk_int8:
            return listOf<ZORInt8>(elements, maxElements);
        case tk_uint8:
            return listOf<ZORUInt8>(elements, maxElements);
        case tk_int16:
            return listOf<ZORInt16>(elements, maxElements);
        case tk_uint16:
            return listOf<ZORUInt16>(elements, maxElements);
        case tk_int32:
            return listOf<ZORInt32>(elements, maxElements);
        case tk_uint32:
            return listOf<ZORUInt32>(elements, maxElements);
        case tk_int64:
            return listOf<ZORInt64>(elements, maxElements);
        case tk_uint64:
            return listOf<ZORUInt64>(elements, maxElements);
        case tk_real32:
            return listOf<ZORReal32>(elements, maxElements);
        case tk_real64:
            return listOf<ZORReal64>(elements, maxElements);
        case tk_bool:
            return listOf<BoolElement>(elements, maxElements);
        case tk_string:
            return listOf<ZORUString>(elements, maxElements);
        case tk_interface:
            return listOf<ZORIService>(elements, maxElements);
        default:
            return {};  // extractArray gives no array of elements it cannot lay out
    }
}

// The total is counted in 64 bits and must be what was extracted.
void dynamicArrayLine(std::ostringstream& line, const Attribute& a) {
    ZORTypeCode_19_0 elementType;
    ZORUntypedArray elements;
    ZORUInt64 length = 0, dim2 = 0;
    const bool extracted = a.value.extractArray(elementType, elements, length, dim2);
    // A second dimension of 0 means there is none. Counting it as 1 leaves the length unchanged
    // and keeps the division below defined.
    const ZORUInt64 across = dim2 == 0 ? 1 : dim2;
    // Dividing the maximum tests for overflow without multiplying, so the product is formed only
    // once it is known to fit. A length of 3 with a second dimension of 4 gives 12, and the
    // extracted buffer must hold exactly 12 elements, or the list would not match the printed
    // length.
    if (!extracted || length > std::numeric_limits<ZORUInt64>::max() / across ||
        length * across != elements.elementCount())
        throwUserError(u"Unable to extract dynamic array from ZORAny obtained from attribute",
                       a.name);
    // The line starts only after the checks. The length shown is the total over both dimensions,
    // and the element type is the one the extraction reported.
    start(line, a) << "Dynamic array of " << nameOf(elementType) << " of length " << length * across
                   << arrayElements(elementType, elements, a.maxElements);
}

// Takes the arrays that isDynamic turned down. They are not extracted, so the line names the
// element type and gives neither length nor elements.
void fixedArrayLine(std::ostringstream& line, const Attribute& a) {
    start(line, a) << "Array of " << nameOf(a.type->getContentType());
}

// Takes sequences whose content no earlier row handles, and gives the same text as sequenceLine
// does when its extraction fails.
void otherSequenceLine(std::ostringstream& line, const Attribute& a) {
    start(line, a) << "Sequence of " << nameOf(a.type->getContentType());
}

// An empty reference still gets its line, ending in Null.
void referenceLine(std::ostringstream& line, const Attribute& a) {
    PersistentRecord reference;
    a.value >>= reference;
    start(line, a) << "IPersistentObject -> " << formatReference(reference);
}

// The interface is not queried; the line rests on the type's name alone.
void otherInterfaceLine(std::ostringstream& line, const Attribute& a) {
    start(line, a) << "Interface of type " << nameOf(a.type);
}

// Chosen by namedID for an unsigned 64-bit attribute called ID; under another name the same type
// goes to scalarLine.
void idLine(std::ostringstream& line, const Attribute& a) {
    ZORUInt64 value = 0;
    a.value >>= value;
    startValue(line, a) << value << " HEX(" << hexDigits(value) << ")";
}

// Shows 1 or 0, unlike the elements of a boolean array, which read True or False.
void boolLine(std::ostringstream& line, const Attribute& a) {
    ZORBool value = false;
    a.value >>= value;
    startValue(line, a) << (value ? 1 : 0);
}

// The quotes make an empty string visible as a pair of quotes rather than as nothing after the
// equals sign.
void textLine(std::ostringstream& line, const Attribute& a) {
    ZORUString value;
    a.value >>= value;
    startValue(line, a) << '"' << text(value) << '"';
}

void descriptionLine(std::ostringstream& line, const Attribute& a) {
    // Only the displayed name changes. The new name is a temporary that lives until textLine
    // returns, which is long enough because textLine keeps no reference to it.
    textLine(line, {ZORUString(u"Description"), a.value, a.type, a.maxElements});
}

void floatValueLine(std::ostringstream& line, const Attribute& a) {
    FloatValue value;
    a.value >>= value;
    startValue(line, a) << value.value;
}

// The last resort for kinds without a row of their own, and also for a value that has no type at
// all.
void typeOnlyLine(std::ostringstream& line, const Attribute& a) {
    start(line, a) << a.value.getTypeDesc();
}

// What a row asks beyond the kind.
using RowTest = bool (*)(const ZORTypeCode_19_0& type, const ZORUString& name);

bool isDynamic(const ZORTypeCode_19_0& type, const ZORUString&) {
    return type->isDynamicArray();
}
bool ofNumbers(const ZORTypeCode_19_0& type, const ZORUString&) {
    // The range comparison relies on the integer kinds lying between tk_int8 and tk_uint64 in the
    // kernel's enumeration.
    const ZORInt32 kind = contentKindOf(type);
    return kind == tk_real32 || kind == tk_real64 || (kind >= tk_int8 && kind <= tk_uint64);
}
bool ofBools(const ZORTypeCode_19_0& type, const ZORUString&) {
    return contentKindOf(type) == tk_bool;
}
bool ofTexts(const ZORTypeCode_19_0& type, const ZORUString&) {
    return contentKindOf(type) == tk_string;
}
bool ofFloatValues(const ZORTypeCode_19_0& type, const ZORUString&) {
    return nameOf(type->getContentType()) == kFloatValueName;
}
bool isPersistentObject(const ZORTypeCode_19_0& type, const ZORUString&) {
    return nameOf(type) == kPersistentObjectName;
}
bool namedID(const ZORTypeCode_19_0&, const ZORUString& name) {
    return name == ZORUString(u"ID");
}
bool namedDescription(const ZORTypeCode_19_0&, const ZORUString& name) {
    return name == ZORUString(u"mDescription");
}
bool isFloatValue(const ZORTypeCode_19_0& type, const ZORUString&) {
    return nameOf(type) == kFloatValueName;
}

// Must differ from every real kind, since a row carrying it skips the kind comparison.
constexpr ZORInt32 kAnyKind = -1;

// The line writers: the first row whose kind and test the value passes writes the line.
struct ValueRow {
    ZORInt32 kind;
    RowTest test;  // none: the kind alone decides
    void (*writes)(std::ostringstream& line, const Attribute& a);
};
// The last row accepts everything, so a value of unknown kind still gets a line. The two kAnyKind
// rows must stay at the end: placed higher, the one without a test would hide all rows after it.
constexpr ValueRow kValueRows[] = {
    {tk_array, isDynamic, dynamicArrayLine},
    {tk_array, nullptr, fixedArrayLine},
    {tk_sequence, ofNumbers, numberSequenceLine},
    {tk_sequence, ofBools, sequenceLine<ZORBool, false>},
    {tk_sequence, ofTexts, sequenceLine<ZORUString>},
    {tk_sequence, ofFloatValues, sequenceLine<FloatValue>},
    {tk_sequence, nullptr, otherSequenceLine},
    {tk_interface, isPersistentObject, referenceLine},
    {tk_interface, nullptr, otherInterfaceLine},
    {tk_real32, nullptr, scalarLine<ZORReal32>},
    {tk_real64, nullptr, scalarLine<ZORReal64>},
    {tk_int8, nullptr, scalarLine<ZORInt8>},
    {tk_uint8, nullptr, scalarLine<ZORUInt8>},
    {tk_int16, nullptr, scalarLine<ZORInt16>},
    {tk_uint16, nullptr, scalarLine<ZORUInt16>},
    {tk_int32, nullptr, scalarLine<ZORInt32>},
    {tk_uint32, nullptr, scalarLine<ZORUInt32>},
    {tk_int64, nullptr, scalarLine<ZORInt64>},
    {tk_uint64, namedID, idLine},
    {tk_uint64, nullptr, scalarLine<ZORUInt64>},
    {tk_bool, nullptr, boolLine},
    {tk_string, namedDescription, descriptionLine},
    {tk_string, nullptr, textLine},
    {kAnyKind, isFloatValue, floatValueLine},
    {kAnyKind, nullptr, typeOnlyLine},
};

std::string valueLine(const ZORUString& name, const ZORAny_19_0& value, ZORUInt32 maxElements) {
    // Kept in a local because Attribute refers to it, and it has to outlive the writer's call.
    const ZORTypeCode_19_0 type = value.getType();
    const Attribute attribute{name, value, type, maxElements};
    std::ostringstream line;
    const ZORInt32 kind = kindOf(type);
    for (const ValueRow& row : kValueRows) {
        if (row.kind != kAnyKind && row.kind != kind) continue;
        if (row.test && !row.test(type, name)) continue;
        row.writes(line, attribute);
        // Stops at the first fitting row; going on would let the later general rows append a
        // second text to the same line.
        break;
    }
    return line.str();
}

}  // namespace

void KAMDynamicObject::dump() {
    // Lists at most 50 elements of each array or sequence unless the caller gives a limit.
    dump(50);
}

void KAMDynamicObject::dump(ZORUInt32 maxElements) {
    if (!m_dynamicRecord) return;
    ZORUString name;
    // A record whose name cannot be read ends the dump before anything is printed, without an
    // error. Failures after this point go through checkResult instead.
    if (!m_dynamicRecord->getName(name).isOk()) return;
    ZORUString className;
    checkResult(m_dynamicRecord->getClassName(className));
    printLine({});
    printLine("DPO " + text(name) + " of type " + text(className));

    ZORSequence<ZORUString> names, typeNames;
    checkResult(m_dynamicRecord->getAttributeNames(names, typeNames));
    for (const ZORUString& attribute : names) {
        // Skipped before the value is fetched, so a hidden attribute that cannot be read does not
        // stop the dump.
        if (isHidden(attribute)) continue;
        ZORAny_19_0 value;
        checkResult(m_dynamicRecord->getAttributeValue(attribute, value));
        // Each line is printed before the next value is read, which is what keeps the earlier
        // lines when a later read raises.
        printLine(valueLine(attribute, value, maxElements));
    }
}

}  // namespace ZOR::KAM
