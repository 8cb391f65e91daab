// Any attribute of the record by name, with its value in a typed value: unit values and their
// sequences under the units library's type names, objects of the object model as their
// records, sequences turned into the framework's arrays and back, and the description of a
// container under its internal name. No trace line, no set flag, no backlink.
#include <ZOR/KAM/IKAMCoreObjectInterface.h>
#include <ZOR/ZORDynAny.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "binding/StringUtility.h"
#include "binding/TypeCodes.h"
#include "core/KAMDynamicObject.h"

namespace ZOR::KAM {
namespace {

using CAE::IDynamicPersistentObjectInterface;
using Util::Units::FloatValue;

// The persistence framework's own name for a sequence of unit values: read as the units
// library's, and written under that name.
const std::string kPersistenceFloatValueSequence = "ZOR.PersistenceFW.CAEData.FloatValueSequence";

constexpr const char* kSetArray = "KAMDynamicObject::setVariableArrayAttribute";
constexpr const char* kGetArray = "KAMDynamicObject::getVariableArrayAttribute";

// One element type of the framework's arrays: the name of its sequence type (and the other
// name that row accepts), the text of a failed extraction, the typed write, the element
// type's name and the sequence an array of it is read into. The names are known without the
// kernel; the type codes that a write or read takes out or puts in are asked by that call.
struct ArrayRow {
    std::string sequenceType;
    std::string otherSequenceType;
    ZORUString extractionFailure;
    void (*write)(IDynamicPersistentObjectInterface& view, const ZORUString& key,
                  const ZORAny_19_0& value, const ArrayRow& row);
    std::string elementType;
    ZORAny_19_0 (*read)(const ZORUntypedArray& elements);
};

template <class E>
void writeRow(IDynamicPersistentObjectInterface& view, const ZORUString& key,
              const ZORAny_19_0& value, const ArrayRow& row) {
    requireTypeCode<ZORSequence<E>>(kSetArray);
    ZORSequence<E> sequence;
    if (!(value >>= sequence)) throwUserError(row.extractionFailure);
    const auto& elements = sequence.elements();
    if constexpr (std::is_same_v<E, ZORBool>) {
        // The sequence keeps its bools as bits; the framework's arrays take one byte each. The
        // bytes are given up only once the array holds them.
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[elements.size()]);
        std::copy(elements.begin(), elements.end(), bytes.get());
        const ZORDynamicArray<ZORBool> array(reinterpret_cast<ZORBool*>(bytes.get()),
                                             elements.size(), &deleteArrayBuffer, {});
        bytes.release();
        writeAttribute(view, key, array);
    } else {
        // The sequence's own storage, lent for the call: no element is copied here.
        writeAttribute(
            view, key,
            ZORDynamicArray<E>(const_cast<E*>(elements.data()), elements.size(), nullptr, {}));
    }
}

template <class E>
ZORAny_19_0 readRow(const ZORUntypedArray& elements) {
    requireTypeCode<ZORSequence<E>>(kGetArray);
    const ZORUInt64 count = elements.elementCount();
    ZORSequence<E> sequence;
    auto& out = sequence.writableElements();
    if constexpr (std::is_same_v<E, PersistentObjectReference>) {
        const auto* services = static_cast<const ZORIService*>(elements.data());
        out.resize(count);
        for (ZORUInt64 i = 0; i < count; ++i) out[i].narrow(services[i].getService(), true);
    } else if constexpr (std::is_same_v<E, ZORBool>) {
        const auto* bytes = static_cast<const unsigned char*>(elements.data());
        out.assign(bytes, bytes + count);
    } else {
        const auto* data = static_cast<const E*>(elements.data());
        out.assign(data, data + count);
    }
    ZORAny_19_0 value;
    value <<= sequence;
    return value;
}

template <class E>
ArrayRow rowOf() {
    const std::string sequenceType(typeCodeName<ZORSequence<E>>);
    const std::string word = sequenceType.substr(sequenceType.rfind('.') + 1);
    return {sequenceType,
            std::is_same_v<E, FloatValue> ? kPersistenceFloatValueSequence : std::string(),
            u"ZORAny input to setVariableArrayAttribute does not contain the expected " +
                StringUtility::uStringFromString(word, true) + u" value",
            &writeRow<E>,
            std::string(typeCodeName<E>),
            &readRow<E>};
}

// Every array element type, in one list: the rows of the typed writes and reads, and the
// row of record references, which are read by element type only (they are written from the
// sequence's interfaces, whatever the sequence is called).
const std::vector<ArrayRow>& arrayRows() {
    static const std::vector<ArrayRow> rows = [] {
        std::vector<ArrayRow> r;
#define KAM_GENERIC_ARRAY_ROW(Name, Element) r.push_back(rowOf<Element>());
        ZOR_PFW_ARRAY_ATTRIBUTE_TYPES(KAM_GENERIC_ARRAY_ROW)
#undef KAM_GENERIC_ARRAY_ROW
        r.push_back({{},
                     {},
                     {},
                     nullptr,
                     std::string(typeCodeName<CAE::IPersistentObjectInterface>),
                     &readRow<PersistentObjectReference>});
        return r;
    }();
    return rows;
}

const ArrayRow* rowForSequence(const std::string& typeName) {
    for (const ArrayRow& row : arrayRows())
        if (row.write && (typeName == row.sequenceType || typeName == row.otherSequenceType))
            return &row;
    return nullptr;
}

const ArrayRow* rowForElement(const std::string& typeName) {
    for (const ArrayRow& row : arrayRows())
        if (typeName == row.elementType) return &row;
    return nullptr;
}

bool isFloatValueSequence(const std::string& typeName) {
    return typeName == typeCodeName<FloatValueSequence> ||
           typeName == kPersistenceFloatValueSequence;
}

// A unit value, or a sequence of them under either name, taken out and put into `out` again
// under the units library's type; false, and `out` untouched, for any other value. `side`
// names the value in the text of a failed extraction; a unit value without its type code
// raises for the operation.
bool underUnitTypes(const ZORAny_19_0& value, ZORAny_19_0& out, const char16_t* side,
                    const char* operation) {
    const ZORTypeCode_19_0 type = value.getType();
    if (!type) return false;
    const std::string typeName = type->getName();
    const auto fail = [&](const char16_t* expected) {
        throwUserError(u"ZORAny " + ZORUString(side) + u" does not contain the expected " +
                       ZORUString(expected) + u" value");
    };
    if (isFloatValueSequence(typeName)) {
        requireTypeCode<FloatValueSequence>(operation);
        FloatValueSequence sequence;
        if (!(value >>= sequence)) fail(u"FloatValueSequence");
        out <<= sequence;
        return true;
    }
    if (typeName == typeCodeName<FloatValue>) {
        requireTypeCode<FloatValue>(operation);
        FloatValue unitValue;
        if (!(value >>= unitValue)) fail(u"FloatValue");
        out <<= unitValue;
        return true;
    }
    return false;
}

// The record of one component of a sequence of interfaces: a record as it is, an object of
// any component's object model as the record it stands over, nothing as the empty reference.
PersistentRecord recordOfComponent(const ZORAny_19_0& component, const ZORTypeCode_19_0& content) {
    const ZORIService service = ZORDynAny_19_0(component).getInterface();
    PersistentRecord record;
    try {
        record.narrow(service.getService(), true);
        return record;
    } catch (const ZORException_19&) {
    }
    try {
        const ZORSmartPointer<IKAMCoreObjectInterface> object(service);
        return object->getPFWObject();
    } catch (const ZORException_19&) {
        throwUserError(u"Unsupported interface type of ", typeNameOf(content),
                       u"in setVariableArrayAttribute");
    }
}

}  // namespace

const ZORUString& KAMDynamicObject::storedName(const ZORUString& name) {
    static const ZORUString description(u"Description");
    static const ZORUString internal(u"mDescription");
    if (name != description) return name;
    // A failed inquiry counts as "not a container".
    bool container = false;
    if (!m_record || !m_record->isContainer(container).isOk()) return name;
    return container ? internal : name;
}

void KAMDynamicObject::setAttribute(const ZORUString& name, const ZORAny_19_0& value) {
    auto& view = attributes().view("setAttribute");
    refuseBogus(name, u"KAMDynamicObject::setAttribute", u"attribute name");
    ZORAny_19_0 written;
    const char* const operation = "KAMDynamicObject::setAttribute";
    if (!value.isEmpty() && !underUnitTypes(value, written, u"input to setAttribute", operation))
        written = withRecordReference(value, operation);
    checkResult(view.setAttributeValue(storedName(name), written));
}

ZORAny_19_0 KAMDynamicObject::getAttribute(const ZORUString& name) {
    auto& view = attributes().view("getAttribute");
    refuseBogus(name, u"KAMDynamicObject::getAttribute", u"attribute name");
    ZORAny_19_0 value;
    checkResult(view.getAttributeValue(storedName(name), value));
    ZORAny_19_0 unitValues;
    return underUnitTypes(value, unitValues, u"output from getAttribute",
                          "KAMDynamicObject::getAttribute")
               ? unitValues
               : value;
}

void KAMDynamicObject::setVariableArrayAttribute(const ZORUString& name, const ZORAny_19_0& value) {
    auto& view = attributes().view("setVariableArrayAttribute");
    refuseBogus(name, u"KAMDynamicObject::setVariableArrayAttribute", u"attribute name");
    const ZORDynAny_19_0 shape(value);
    if (shape.kind() != tk_sequence)
        throwUserError(u"ZORAny input to setVariableArrayAttribute does not contain a sequence");
    const ZORTypeCode_19_0 type = value.getType();
    if (const ArrayRow* row = rowForSequence(type->getName())) {
        row->write(view, name, value, *row);
        return;
    }
    const ZORTypeCode_19_0 content = type->getContentType();
    ZORSequence<ZORAny_19_0> components;
    if (!content || content->getKind() != tk_interface || !shape.getComponents(components))
        throwUserError(u"Unsupported ZORAny value passed to setVariableArrayAttribute of type",
                       typeNameOf(type));
    std::vector<ZORIService> records;
    records.reserve(components.length());
    for (const ZORAny_19_0& component : components)
        records.emplace_back(recordOfComponent(component, content));
    ZORAny_19_0 array;
    array.insertArray(records.data(), records.size(), 0,
                      requireTypeCode<CAE::IPersistentObjectInterface>(kSetArray), nullptr);
    checkResult(view.setAttributeValue(name, array));
}

ZORAny_19_0 KAMDynamicObject::getVariableArrayAttribute(const ZORUString& name) {
    auto& view = attributes().view("getVariableArrayAttribute");
    refuseBogus(name, u"KAMDynamicObject::getVariableArrayAttribute", u"attribute name");
    ZORAny_19_0 value;
    checkResult(view.getAttributeValue(name, value));
    ZORTypeCode_19_0 elementType;
    ZORUntypedArray elements;
    ZORUInt64 length = 0, dim2 = 0;
    if (!value.extractArray(elementType, elements, length, dim2))
        throwUserError(u"Unable to extract dynamic array from ZORAny obtained from attribute", name,
                       u"in getVariableArrayAttribute");
    const ArrayRow* row = rowForElement(elementType->getName());
    if (!row)
        throwUserError(u"Unsupported ZORAny value for attribute", name,
                       u"in getVariableArrayAttribute");
    return row->read(elements);
}

}  // namespace ZOR::KAM
