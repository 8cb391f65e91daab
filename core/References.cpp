#include "core/References.h"

#include <memory>

#include "binding/ExceptionRegistration.h"

namespace ZOR::KAM {

namespace {

// Empty elements are skipped, so a callback may dereference what it is given. An array without a
// buffer counts as empty, whatever its element count says.
template <class Each>
void forEachRecord(const CAE::PersistentObjectArray& records, Each&& each) {
    const ZORUInt64 n = records.data() ? records.elementCount() : 0;
    for (ZORUInt64 i = 0; i < n; ++i)
        if (const PersistentObjectReference& record = records.data()[i]) each(record);
}

// The single reference's order: the old target's backlink goes before the write, the new
// target's comes after it. `target` yields the new reference once the old backlink is gone.
template <class Target>
void replaceReference(const AttributeContext& c, const char* operation, const ZORUString& key,
                      bool keepBacklinks, ZORUInt64 linkKey, Target&& target) {
    auto& view = c.view(operation);
    c.trace(TraceVerb::Setting, key, ValueShape::Scalar);
    PersistentObjectReference source;
    // The object's own record is needed only as the source of backlinks, so without them neither
    // the narrowing nor the read of the old value takes place.
    if (keepBacklinks) {
        source = recordOf(c.viewReference());
        const auto old = readAttribute<PersistentObjectReference>(view, key);
        if (old) checkResult(old->removeBacklink(source, linkKey));
    }
    const PersistentObjectReference record = target();
    writeAttribute(view, key, record);
    // An empty new reference is written but has no target to inform. Setting the record that is
    // already there removes its backlink and then adds it again.
    if (keepBacklinks && record) checkResult(record->addBacklink(source, linkKey));
}

// Only the kind is compared, so elements of any interface pass; whether they are records is
// decided when they are extracted.
bool contentIsReference(const ZORTypeCode_19_0& type) {
    const ZORTypeCode_19_0 content = type ? type->getContentType() : ZORTypeCode_19_0();
    return content && content->getKind() == tk_interface;
}

bool skippedByCleanup(const ZORUString& name) {
    return name.indexOf(ZORUString(true, u"AttributeSetFlags", -1)) >= 0 ||
           name == ZORUString(true, u"mDPOCollection", -1);
}

// Adds the references one attribute's value holds to `collected`.
void collectReferences(const ZORUString& name, const ZORAny_19_0& value,
                       CAE::PersistentObjectSequence& collected) {
    const ZORTypeCode_19_0 type = value.getType();
    if (!type) return;
    // Drops empty references but does not look for duplicates: a record referred to by two
    // attributes is collected twice.
    const auto keep = [&](const PersistentObjectReference& record) {
        if (record) collected.append(record);
    };
    switch (type->getKind()) {
        case tk_interface: {
            PersistentObjectReference record;
            // An interface value that cannot be taken out as a record is passed over without an
            // error.
            if (value >>= record) keep(record);
            break;
        }
        case tk_array: {
            // Arrays that are not dynamic are passed over, whatever their elements are.
            if (!type->isDynamicArray()) break;
            // An array of other elements holds no references: only its shape is checked.
            CAE::PersistentObjectArray records;
            ZORTypeCode_19_0 elementType;
            ZORUntypedArray elements;
            ZORUInt64 length = 0, dim2 = 0;
            // For elements that are not interfaces the result goes to the untyped array and
            // records stays empty, so the loop below finds nothing. An interface array with an
            // element that is no record fails here and raises.
            const bool extracted = contentIsReference(type)
                                       ? extractRecordArray(value, records)
                                       : value.extractArray(elementType, elements, length, dim2);
            if (!extracted)
                throwUserError(
                    "Failed to cleanup backlink. Unable to extract dynamic array from ZORAny "
                    "obtained from attribute",
                    name);
            forEachRecord(records, keep);
            break;
        }
        case tk_sequence: {
            if (!contentIsReference(type)) break;
            PersistentObjectReferenceSequence records;
            // Unlike a dynamic array, a sequence that cannot be extracted is passed over silently.
            if (value >>= records)
                for (const PersistentObjectReference& record : records) keep(record);
            break;
        }
        default:
            break;
    }
}

}  // namespace

PersistentObjectReference recordOf(const DynamicView& view) {
    PersistentObjectReference record;
    record.narrow(view.get(), true);
    return record;
}

CAE::PersistentObjectArray newRecordArray(ZORUInt64 count) {
    ZORTypeCode_19_0 elementType = ArrayElementType<PersistentObjectReference>::fallback();
    return adoptElementArray(std::make_unique<PersistentObjectReference[]>(count), count,
                             std::move(elementType));
}

KAMObjectReference getObjectAttribute(const AttributeContext& c, const ZORUString& key) {
    return c.objectOver(getAttribute<PersistentObjectReference>(c, key, "getObjectAttribute"));
}

void setObjectAttribute(const AttributeContext& c, const ZORUString& key,
                        const KAMObjectReference& object, bool keepBacklinks, ZORUInt64 linkKey) {
    // The conversion is handed over as a function so that it runs between the removal of the old
    // backlink and the write, not before both.
    replaceReference(c, "setObjectAttribute", key, keepBacklinks, linkKey,
                     [&] { return recordOfObject(object); });
}

PersistentObjectReference getPersistentObjectAttribute(const AttributeContext& c,
                                                       const ZORUString& key) {
    return getAttribute<PersistentObjectReference>(c, key);
}

void setPersistentObjectAttribute(const AttributeContext& c, const ZORUString& key,
                                  const PersistentObjectReference& record, bool keepBacklinks,
                                  ZORUInt64 linkKey) {
    replaceReference(c, AttributeKind<PersistentObjectReference>::setter, key, keepBacklinks,
                     linkKey, [&] { return record; });
}

CAE::PersistentObjectArray getPersistentObjectVariableArrayAttribute(const AttributeContext& c,
                                                                     const ZORUString& key) {
    return getAttribute<CAE::PersistentObjectArray>(c, key);
}

// The array's order: every backlink is changed before the write.
void setPersistentObjectVariableArrayAttribute(const AttributeContext& c, const ZORUString& key,
                                               const CAE::PersistentObjectArray& records,
                                               bool keepBacklinks, ZORUInt64 linkKey) {
    auto& view = c.view(AttributeKind<CAE::PersistentObjectArray>::setter);
    c.trace(TraceVerb::Setting, key, ValueShape::Array);
    if (keepBacklinks) {
        const PersistentObjectReference source = recordOf(c.viewReference());
        // All removals come before the additions. A record found in both the old and the new array
        // thus loses its backlink and gets it back; in the opposite order the removal would take
        // away the link just added.
        forEachRecord(readAttribute<CAE::PersistentObjectArray>(view, key),
                      [&](const auto& old) { checkResult(old->removeBacklink(source, linkKey)); });
        forEachRecord(records,
                      [&](const auto& added) { checkResult(added->addBacklink(source, linkKey)); });
    }
    writeAttribute(view, key, records);
}

void addToPersistentObjectVariableArrayAttribute(const AttributeContext& c, const ZORUString& key,
                                                 const PersistentObjectReference& record,
                                                 bool keepBacklinks, ZORUInt64 linkKey) {
    auto& view = c.view(AttributeKind<CAE::PersistentObjectArray>::adder);
    c.trace(TraceVerb::Adding, key, ValueShape::Array);
    // Built before the backlink is touched, so a failure to read or extend the array leaves the
    // target unchanged. An empty record is passed on as well and merely gets no backlink. Elements
    // already in the array keep theirs.
    const CAE::PersistentObjectArray grown =
        appended(readAttribute<CAE::PersistentObjectArray>(view, key), record);
    if (keepBacklinks && record)
        checkResult(record->addBacklink(recordOf(c.viewReference()), linkKey));
    writeAttribute(view, key, grown);
}

bool extractRecordArray(const ZORAny_19_0& value, CAE::PersistentObjectArray& records) {
    // Checked first because the buffer is later read as an array of ZORIService, which is valid
    // only for interface elements.
    if (!contentIsReference(value.getType())) return false;
    ZORTypeCode_19_0 elementType;
    ZORUntypedArray elements;
    ZORUInt64 length = 0, dim2 = 0;
    if (!value.extractArray(elementType, elements, length, dim2)) return false;
    const ZORUInt64 count = elements.elementCount();
    const auto* services = static_cast<const ZORIService*>(elements.data());
    // Filled aside and moved to the caller only when all elements have been narrowed; this is what
    // keeps records untouched on failure.
    CAE::PersistentObjectArray taken = newRecordArray(count);
    try {
        for (ZORUInt64 i = 0; i < count; ++i)
            taken.data()[i].narrow(services[i].getService(), true);
    } catch (const ZORException_19&) {
        return false;  // an element that is no record
    }
    records = std::move(taken);
    return true;
}

void cleanupBacklinks(const AttributeContext& c) {
    auto& view = c.view("cleanupBacklinks");
    ZORSequence<ZORUString> names, typeNames;
    checkResult(view.getAttributeNames(names, typeNames));
    CAE::PersistentObjectSequence collected;
    for (const ZORUString& name : names) {
        // Skipped before the value is read, so these attributes can neither fail the clean-up nor
        // add references to it.
        if (skippedByCleanup(name)) continue;
        ZORAny_19_0 value;
        checkResult(view.getAttributeValue(name, value));
        collectReferences(name, value, collected);
    }
    // Called after the whole walk, so an attribute that raises stops the clean-up before the
    // framework has been asked to change anything.
    if (!collected.empty()) checkResult(view.cleanupBacklinks(collected));
}

ZORSmartPointer<CAE::IContainerInterface> getContainer(const AttributeContext& c) {
    ZORSmartPointer<CAE::IContainerInterface> container;
    checkResult(c.view("getContainer").getContainer(container));
    return container;
}

KAMObjectReference getContainerObject(const AttributeContext& c) {
    // Works in two steps: the container is fetched, then the view is asked for the record
    // belonging to it, and that record is wrapped as an object.
    const ZORSmartPointer<CAE::IContainerInterface> container = getContainer(c);
    PersistentObjectReference record;
    if (const ZORResult_19_0 r =
            c.view("getContainerObject").getReferencingContainer(container, record);
        !r.isOk())
        throwOnError(r);
    return c.objectOver(record);
}

}  // namespace ZOR::KAM
