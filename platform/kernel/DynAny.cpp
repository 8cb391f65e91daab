/*
 * Takes typed values apart and builds them with the type known only at run time: a service out of
 * or into an interface value, and single values out of or into a sequence value. Both sequence
 * conversions look up the element layout of the content type and carry the elements through one
 * memory slot, reading from one stream and writing to another. getComponents reports an unsuitable
 * value by returning false, while fromComponents raises.
 */
#include <ZOR/ZORDynAny.h>

#include <memory>

#include "ElementLayout.h"

namespace ZOR {

namespace {

// One element in its memory form, freed by its layout's deleter.
class ElementSlot {
  public:
    // Layout and type are kept by reference and used again by the destructor, so both must outlive
    // the slot.
    ElementSlot(const Kernel::ElementLayout& layout, const ZORTypeCode_19_0& type)
        : m_layout(layout), m_type(type), m_data(layout.allocate(1)) {}
    ~ElementSlot() { m_layout.deleter(m_data, m_type, 1); }
    // A copy would hand the same buffer to the deleter twice.
    ElementSlot(const ElementSlot&) = delete;
    ElementSlot& operator=(const ElementSlot&) = delete;

    void* get() const noexcept { return m_data; }

  private:
    const Kernel::ElementLayout& m_layout;
    const ZORTypeCode_19_0& m_type;
    void* m_data;
};

}  // namespace

ZORInt32 ZORDynAny_19_0::kind() const {
    const ZORTypeCode_19_0 type = m_value.getType();
    return type ? type->getKind() : tk_null;
}

ZORIService ZORDynAny_19_0::getInterface() const {
    ZORIService service;
    if (kind() != tk_interface) return service;
    m_value.extractAs(m_value.getType(),
                      [&](const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor) {
                          ZORIServiceInterface* held = nullptr;
                          stream.extractInterface(&held, cursor);
                          service = ZORIService(held);
                      });
    return service;
}

bool ZORDynAny_19_0::getComponents(ZORSequence<ZORAny_19_0>& components) const {
    if (kind() != tk_sequence) return false;
    const ZORTypeCode_19_0 type = m_value.getType();
    const ZORTypeCode_19_0 content = type->getContentType();
    const Kernel::ElementLayout* layout = Kernel::elementLayout(content);
    if (!layout) return false;
    return m_value.extractAs(type, [&](const ZORMarshaller_19_0& stream, const ZORUInt8*& cursor) {
        const ZORUInt32 count = stream.extractCount(cursor, layout->minimumStreamSize);
        // Filled aside and moved into the result last, so a read that raises halfway leaves the
        // caller's components as they were.
        ZORSequence<ZORAny_19_0> taken;
        auto& elements = taken.writableElements();
        elements.resize(count);
        // One slot serves the whole sequence: for the elements 7 and 9 it holds 7, which is
        // written into the first component, and is then overwritten with 9.
        const ElementSlot slot(*layout, content);
        for (ZORAny_19_0& component : elements) {
            layout->read(stream, cursor, slot.get());
            component.insertAs(content,
                               [&](ZORMarshaller_19_0& out) { layout->write(out, slot.get()); });
        }
        components = std::move(taken);
    });
}

ZORAny_19_0 ZORDynAny_19_0::fromInterface(const ZORTypeCode_19_0& type,
                                          const ZORIService& service) {
    ZORAny_19_0 value;
    value.insertAs(
        type, [&](ZORMarshaller_19_0& stream) { stream.insertInterface(service.getService()); });
    return value;
}

ZORAny_19_0 ZORDynAny_19_0::fromComponents(const ZORTypeCode_19_0& sequenceType,
                                           const ZORSequence<ZORAny_19_0>& components) {
    if (!sequenceType || sequenceType->getKind() != tk_sequence)
        Kernel::raise("ZORDynAny_19_0::fromComponents: " +
                      (sequenceType ? sequenceType->getName() : std::string("no type")) +
                      " is no sequence type");
    const ZORTypeCode_19_0 content = sequenceType->getContentType();
    const Kernel::ElementLayout* layout = Kernel::elementLayout(content);
    if (!layout)
        Kernel::raise("ZORDynAny_19_0::fromComponents: no layout for the elements of " +
                      sequenceType->getName());
    ZORAny_19_0 value;
    value.insertAs(sequenceType, [&](ZORMarshaller_19_0& stream) {
        // The count goes first because getComponents reads it before the elements; three
        // components give the count 3 and then three elements.
        stream.insertCount(components.length());
        const ElementSlot slot(*layout, content);
        for (const ZORAny_19_0& component : components) {
            // Extracting as the content type makes a mismatch show as false. The raise then leaves
            // the function, so no partly filled value is returned.
            const bool read = component.extractAs(
                content, [&](const ZORMarshaller_19_0& in, const ZORUInt8*& at) {
                    layout->read(in, at, slot.get());
                });
            if (!read)
                Kernel::raise("ZORDynAny_19_0::fromComponents: a component is not a value of " +
                              content->getName());
            layout->write(stream, slot.get());
        }
    });
    return value;
}

}  // namespace ZOR
