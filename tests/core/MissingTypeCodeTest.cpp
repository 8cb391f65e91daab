// Generic access and a first extension-data save while the kernel cannot give the cached type
// codes they need (the unit values' and the records'): every call that needs one raises naming the
// type and writes nothing, the others answer as ever, and once the kernel has the types the same
// calls work, for nothing was kept of the refusal. The test is alone in its process: the component
// caches a type code for good once it has it, so no earlier test may have asked for these.
#include <ZOR/ZORDynAny.h>

#include <functional>
#include <string>

#include "ObjectCoreFixture.h"
#include "binding/Marshalling.h"
#include "platform/kernel/KernelHost.h"

using namespace ZOR;
using namespace ZOR::Test;
using Record = PersistenceFW::CAEData::IPersistentObjectInterface;
using Util::Units::FloatValue;

namespace {

class MissingTypeCodeTest : public ObjectCoreTest {
  protected:
    void SetUp() override { start(); }
    void TearDown() override { block(false); }
    static void block(bool blocked) {
        for (const ZORUUID& uuid :
             {kFloatValueUUID, kFloatValueSequenceUUID, InterfaceIdentity<Record>::uuid,
              genUUID_19_0("ZOR.PersistenceFW.CAEData.IPersistentObjectSequence")})
            Kernel::blockType(uuid, blocked);
    }
    static ZORTypeCode_19_0 lookup(const char* name) {
        return getCachedTypeCode_19_0(std::string(name), false);
    }
    // Values that can be made while the types are blocked, under type codes of the kernel's
    // own lookups: unit values under the persistence framework's name (not blocked), and one
    // unit value in the stream's layout of one.
    static ZORAny_19_0 unitSequence() {
        FloatValueSequence values;
        values.append({1, 2, 3, 1.5});
        values.append({4, 5, 6, 2.5});
        ZORAny_19_0 any;
        any.insertAs(lookup("ZOR.PersistenceFW.CAEData.FloatValueSequence"),
                     [&](ZORMarshaller_19_0& s) { ZORMarshaller_insert(values, s); });
        return any;
    }
    static ZORAny_19_0 unitValue(const ZORTypeCode_19_0& type) {
        ZORAny_19_0 any;
        any.insertAs(type, [](ZORMarshaller_19_0& s) {
            s.insertUInt16(7);
            s.insertUInt8(1);
            s.insertUInt8(0);
            s.insertReal64(0.25);
        });
        return any;
    }
};

TEST_F(MissingTypeCodeTest, CallsThatNeedATypeCodeRaiseUntilTheKernelHasIt) {
    const ObjectRef object = create(u"Proc");
    const ObjectRef other = create(u"Other");
    KAM::KAMDynamicObject& o = impl(object);
    const KAM::DynamicRecord record = recordOf(object);
    const ZORTypeCode_19_0 unitType = lookup("ZOR.Util.Units.FloatValue");
    const ZORTypeCode_19_0 recordType = lookup("ZOR.PersistenceFW.CAEData.IPersistentObject");
    const ZORIService records[] = {other->getPersistentObject()};
    ZORAny_19_0 recordArray;
    recordArray.insertArray(records, 1, 0, recordType, nullptr);
    ASSERT_TRUE(record->setAttributeValue(u"StoredRecords", recordArray).isOk());
    block(true);
    ASSERT_TRUE(getTC<FloatValue>().isNull() && getTC<FloatValueSequence>().isNull() &&
                getTC<Record>().isNull() && getTC<PersistentObjectReferenceSequence>().isNull())
        << "no earlier call in this process may have cached these types";

    const FloatValue stored[] = {{1, 2, 3, 1.5}, {4, 5, 6, 2.5}};
    ZORAny_19_0 unitArray;
    unitArray.insertArray(stored, 2, 0, unitType, nullptr);
    ASSERT_TRUE(record->setAttributeValue(u"StoredArray", unitArray).isOk());
    ASSERT_TRUE(record->setAttributeValue(u"StoredUnits", unitSequence()).isOk());
    ASSERT_TRUE(record->setAttributeValue(u"StoredUnit", unitValue(unitType)).isOk());
    const ZORAny_19_0 objectValue =
        ZORDynAny_19_0::fromInterface(getInterfaceTC<IKAMObjectInterface>(), other);
    // A record in a sequence of interfaces of a type that is not blocked.
    Kernel::registerType("ZOR.Test.IHolder", tk_interface);
    Kernel::registerType("ZOR.Test.IHolderSequence", tk_sequence, "ZOR.Test.IHolder");
    ZORSequence<ZORAny_19_0> components;
    components.append(
        ZORDynAny_19_0::fromInterface(lookup("ZOR.Test.IHolder"), other->getPersistentObject()));
    const ZORAny_19_0 recordSequence =
        ZORDynAny_19_0::fromComponents(lookup("ZOR.Test.IHolderSequence"), components);
    ZORAny_19_0 number;
    number <<= ZORInt32(5);
    ZORInt32Sequence numbers;
    numbers.append(8);
    ZORAny_19_0 numberSequence;
    numberSequence <<= numbers;

    const std::string lacks = "(): The kernel has no type code for ";
    const std::string units = lacks + "ZOR.Util.Units.FloatValueSequence.";
    const std::string unit = lacks + "ZOR.Util.Units.FloatValue.";
    const std::string reference = lacks + "ZOR.PersistenceFW.CAEData.IPersistentObject.";
    const std::string references = lacks + "ZOR.PersistenceFW.CAEData.IPersistentObjectSequence.";
    const struct {
        const char* what;
        std::function<void()> call;
        std::string blockedText;              // empty: answers as ever
        const char16_t* unwritten = nullptr;  // what the refused call leaves alone
    } cases[] = {
        {"setAttribute of unit values", [&] { o.setAttribute(u"Units", unitSequence()); },
         "KAMDynamicObject::setAttribute" + units, u"Units"},
        {"getAttribute of unit values", [&] { o.getAttribute(u"StoredUnits"); },
         "KAMDynamicObject::getAttribute" + units},
        {"setAttribute of a unit value", [&] { o.setAttribute(u"Unit", unitValue(unitType)); },
         "KAMDynamicObject::setAttribute" + unit, u"Unit"},
        {"getAttribute of a unit value", [&] { o.getAttribute(u"StoredUnit"); },
         "KAMDynamicObject::getAttribute" + unit},
        {"setAttribute of an object", [&] { o.setAttribute(u"Object", objectValue); },
         "KAMDynamicObject::setAttribute" + reference, u"Object"},
        {"setTag of an object", [&] { object->setTag(u"Tagged", objectValue); },
         "KAMObject::setTag" + reference},
        {"setVariableArrayAttribute of unit values",
         [&] { o.setVariableArrayAttribute(u"Array", unitSequence()); },
         "KAMDynamicObject::setVariableArrayAttribute" + units, u"Array"},
        {"getVariableArrayAttribute of unit values",
         [&] { o.getVariableArrayAttribute(u"StoredArray"); },
         "KAMDynamicObject::getVariableArrayAttribute" + units},
        {"setVariableArrayAttribute of records",
         [&] { o.setVariableArrayAttribute(u"Records", recordSequence); },
         "KAMDynamicObject::setVariableArrayAttribute" + reference, u"Records"},
        {"getVariableArrayAttribute of records",
         [&] { o.getVariableArrayAttribute(u"StoredRecords"); },
         "KAMDynamicObject::getVariableArrayAttribute" + references},
        {"first saveExtensionData", [&] { o.saveExtensionData("Saved", number); },
         "KAMObject::saveExtensionData" + reference},
        {"setAttribute of a number", [&] { o.setAttribute(u"Number", number); }, ""},
        {"getAttribute of a number", [&] { o.getAttribute(u"Number"); }, ""},
        {"setVariableArrayAttribute of numbers",
         [&] { o.setVariableArrayAttribute(u"Numbers", numberSequence); }, ""},
        {"getVariableArrayAttribute of numbers", [&] { o.getVariableArrayAttribute(u"Numbers"); },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(raisedText(c.call), c.blockedText);
        ZORAny_19_0 nothing;
        if (c.unwritten) {
            EXPECT_FALSE(record->getAttributeValue(c.unwritten, nothing).isOk());
        }
    }
    ZORAny_19_0 tag;
    EXPECT_FALSE(record->getTag(u"Tagged", tag).isOk());
    // The refused save made no store and no tag that would hide the value from every read.
    EXPECT_EQ(raisedText([&] { o.getExtensionData("Saved"); }),
              "Cannot get extension data. No data was saved.");

    block(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", the kernel answering");
        EXPECT_EQ(raisedText(c.call), "");
    }
    FloatValueSequence read;
    ASSERT_TRUE(o.getVariableArrayAttribute(u"StoredArray") >>= read);
    EXPECT_EQ(read.length(), 2u);
    EXPECT_TRUE(read.at(1) == stored[1]);
    EXPECT_EQ(o.getAttribute(u"Units").getType()->getName(), "ZOR.Util.Units.FloatValueSequence");
    EXPECT_EQ(ZORDynAny_19_0(o.getAttribute(u"Object")).getInterface().getService(),
              other->getPersistentObject().getService());
    ZORInt32 saved = 0;
    EXPECT_TRUE(o.getExtensionData("Saved") >>= saved);
    EXPECT_EQ(saved, 5);
}

}  // namespace
