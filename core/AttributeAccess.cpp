/*
 * Holds the out-of-line side of the attribute operations: the error and trace paths that the
 * inlined accessors branch to, the lookup of an object over a record, and the set-flag calls. The
 * flag functions fetch the view first, so an object without one raises before the framework is
 * asked.
 */
#include "core/AttributeAccess.h"

#include "binding/ExceptionRegistration.h"
#include "core/Trace.h"

namespace ZOR::KAM {

void AttributeContext::throwWithoutView(const char* operation) {
    throwUserError(u"KAMDynamicObject::" + ZORUString::fromUTF8(operation) +
                   u"() was invoked on a KAM object that no longer holds its dynamic PFW "
                   u"object.");
}

void AttributeContext::throwBogusValue(const char* operation, const ZORUString& key) {
    throwBogusText(u"KAMDynamicObject::" + ZORUString::fromUTF8(operation), u"value", &key);
}

void AttributeContext::writeTrace(TraceVerb verb, const ZORUString& key, ValueShape shape) const {
    // Indexed by the enum's value, so both tables must follow the declaration order of TraceVerb
    // and ValueShape: Adding is 2 and picks the third text.
    static constexpr const char* kVerbs[] = {"KAM: Getting ", "KAM: Setting ",
                                             "KAM: Adding value to "};
    static constexpr const char* kShapes[] = {" scalar attribute in ",
                                              " variable length array attribute in "};
    traceLine(kVerbs[static_cast<int>(verb)], key, kShapes[static_cast<int>(shape)],
              m_typeNameOf(m_owner), " object");
}

ZORSmartPointer<IKAMObjectInterface> AttributeContext::objectOver(
    const PersistentObjectReference& record) const {
    // The callback defaults to null in the constructor, so it is tested before the call.
    if (!record || !m_objectOf) return {};
    return m_objectOf(m_owner, record);
}

void markAttributeSet(const AttributeContext& c, ZORUInt8 index) {
    // The braces admit no narrowing; index 255 stays 255.
    checkResult(c.view("markAttributeSet").setAttributeSetFlag(ZORUInt16{index}));
}

void clearAttributeSet(const AttributeContext& c, ZORUInt8 index) {
    checkResult(c.view("clearAttributeSet").clearAttributeSetFlag(ZORUInt16{index}));
}

bool isAttributeSet(const AttributeContext& c, ZORUInt8 index) {
    bool set = false;
    checkResult(c.view("isAttributeSet").getAttributeSetFlag(ZORUInt16{index}, set));
    return set;
}

}  // namespace ZOR::KAM
