// The published interfaces as other components see them: every operation at its vtable
// slot, every interface one vtable pointer on its base, every identity its fixed UUID.
//
// Other components call these operations by position, so the expected order below is
// written out independently of the headers. The process interfaces' own operations are
// placed from their transcriptions, in tests/process (ProcessRowsTest).
#include <ZOR/KAM/IKAMCoreObjectInterface.h>
#include <ZOR/KAM/IKAMExtensionFactoryInterface.h>
#include <ZOR/KAM/IKAMOBXProcessInterface.h>
#include <ZOR/KAM/IKAMObjectManagerInterface.h>
#include <ZOR/KAM/IKAMObjectServiceInterface.h>
#include <ZOR/KAM/IKAMProcessChangeEntryInterface.h>
#include <ZOR/KAM/IRecordTargetInterface.h>
#include <ZOR/ZORIObjectCleanupInterface.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/VtableSlots.h"

using namespace ZOR;
using namespace ZOR::KAM;
using ZOR::Framework::ZORIObjectCleanupInterface;
using namespace ZOR::Test;

namespace {

// Gives expected order relative to the base: an operation's position in its braces is its offset
// from baseSlots, which layout() computes from the compiled base. With 5 slots in
// ZORIServiceInterface, IKAMDependenciesInterface takes slots 5 to 35, IKAMObjectInterface 36 to
// 97 and IKAMDynamicObjectInterface 98 to 111. Reordering a list here changes what the test
// demands, so a list must follow the published order and not be sorted or grouped.
// IKAMOBXProcessInterface has no row; its shape, identity and last slot are checked further down.
const std::vector<Layout>& layouts() {
    using D = IKAMDynamicObjectInterface;
    // The number beside each list repeats its length on purpose: expectLayout compares the two
    // first, so a row lost from a list is reported as such and not as a shifted slot. OP takes the
    // address of a member, which also finds an inherited one; an operation that moved up to the
    // base would still compile here, but its slot would fall below baseSlots and fail. Overloaded
    // names need OVERLOAD, because the address of an overloaded member has no single type until a
    // signature picks one.
    static const std::vector<Layout> all = {
        layout<ZORIServiceInterface, NoBase>(
            "ZORIServiceInterface", 5,
            {OP(ZORIServiceInterface, addReference), OP(ZORIServiceInterface, releaseReference),
             OP(ZORIServiceInterface, getInterface), OP(ZORIServiceInterface, getServiceName),
             OP(ZORIServiceInterface, getInstanceID)}),
        layout<IKAMDependenciesInterface, ZORIServiceInterface>(
            "IKAMDependenciesInterface", 31,
            {OP(IKAMDependenciesInterface, addDependency),
             OP(IKAMDependenciesInterface, addDependencies),
             OP(IKAMDependenciesInterface, addDependencyByGUID),
             OP(IKAMDependenciesInterface, addDependenciesByGUID),
             OP(IKAMDependenciesInterface, removeDependency),
             OP(IKAMDependenciesInterface, removeDependencies),
             OP(IKAMDependenciesInterface, removeDependencyByGUID),
             OP(IKAMDependenciesInterface, removeDependenciesByGUID),
             OP(IKAMDependenciesInterface, getDependencies),
             OP(IKAMDependenciesInterface, getDependents),
             OP(IKAMDependenciesInterface, getRevision),
             OP(IKAMDependenciesInterface, setRevision),
             OP(IKAMDependenciesInterface, getCurrentChangeNumber),
             OP(IKAMDependenciesInterface, getDependencyManagerCounter),
             OP(IKAMDependenciesInterface, setBrokenState),
             OP(IKAMDependenciesInterface, setMarked),
             OP(IKAMDependenciesInterface, clearMarked),
             OP(IKAMDependenciesInterface, submitToDependencyManager),
             OP(IKAMDependenciesInterface, submitToDependencyManagerWithOption),
             OP(IKAMDependenciesInterface, submitDependentsToDependencyManager),
             OP(IKAMDependenciesInterface, getDependencyManagerInfo),
             OP(IKAMDependenciesInterface, isMarked),
             OP(IKAMDependenciesInterface, getState),
             OP(IKAMDependenciesInterface, getDependencyManagerInfoFor),
             OP(IKAMDependenciesInterface, internal_setState),
             OP(IKAMDependenciesInterface, setDependencyManagerOption),
             OP(IKAMDependenciesInterface, getDependencyManagerOption),
             OP(IKAMDependenciesInterface, queryDependencyManager),
             OP(IKAMDependenciesInterface, setDependencyManagerMode),
             OP(IKAMDependenciesInterface, setStaleState),
             OP(IKAMDependenciesInterface, notifyDependencyManager)}),
        layout<IKAMObjectInterface, IKAMDependenciesInterface>(
            "IKAMObjectInterface", 62,
            {OP(IKAMObjectInterface, getName),
             OP(IKAMObjectInterface, getUniqueName),
             OP(IKAMObjectInterface, setName),
             OP(IKAMObjectInterface, getTypeName),
             OP(IKAMObjectInterface, getGUID),
             OP(IKAMObjectInterface, getOID),
             OP(IKAMObjectInterface, compare),
             OP(IKAMObjectInterface, compareGUIDs),
             OP(IKAMObjectInterface, getDisplayName),
             OP(IKAMObjectInterface, getDisplayNameRelativeTo),
             OP(IKAMObjectInterface, getInterfaceName),
             OP(IKAMObjectInterface, isDynamicObject),
             OP(IKAMObjectInterface, isExtensionObject),
             OP(IKAMObjectInterface, getPFWObject),
             OP(IKAMObjectInterface, getPersistentObject),
             OP(IKAMObjectInterface, getObjectManager),
             OP(IKAMObjectInterface, setTraceLevel),
             OP(IKAMObjectInterface, getTraceLevel),
             OP(IKAMObjectInterface, getParent),
             OP(IKAMObjectInterface, getLinkCount),
             OP(IKAMObjectInterface, getRelatedObjects),
             OP(IKAMObjectInterface, getRelatedObjectsOfType),
             OP(IKAMObjectInterface, getRelatedObjectsOfKind),
             OP(IKAMObjectInterface, getLinkAt),
             OP(IKAMObjectInterface, findChild),
             OP(IKAMObjectInterface, getModel),
             OP(IKAMObjectInterface, getModelPath),
             OP(IKAMObjectInterface, getTypeID),
             OP(IKAMObjectInterface, setTag),
             OP(IKAMObjectInterface, getTag),
             OP(IKAMObjectInterface, removeTag),
             OP(IKAMObjectInterface, getTags),
             OP(IKAMObjectInterface, isInTrashBin),
             OP(IKAMObjectInterface, setInTrashBin),
             OP(IKAMObjectInterface, deleteObject),
             OP(IKAMObjectInterface, saveExtensionData),
             OP(IKAMObjectInterface, getExtensionData),
             OP(IKAMObjectInterface, getExtensionDataTypeCode),
             OP(IKAMObjectInterface, reservedA),
             OP(IKAMObjectInterface, getChangeEntries),
             OP(IKAMObjectInterface, removeChangeEntries),
             OP(IKAMObjectInterface, addChangeEntry),
             OP(IKAMObjectInterface, receiveNotification),
             OP(IKAMObjectInterface, cleanupBacklinks),
             OP(IKAMObjectInterface, reservedB),
             OP(IKAMObjectInterface, reservedC),
             OP(IKAMObjectInterface, notifyChildren),
             OP(IKAMObjectInterface, notifyChildrenWithFlag),
             OP(IKAMObjectInterface, getChildrenOfType),
             OP(IKAMObjectInterface, setTimeStamp),
             OP(IKAMObjectInterface, performAction),
             OP(IKAMObjectInterface, updateProxyCache),
             OP(IKAMObjectInterface, updateTimeStamp),
             OP(IKAMObjectInterface, getTimeStamp),
             OP(IKAMObjectInterface, isWorkingSetObject),
             OP(IKAMObjectInterface, reservedD),
             OP(IKAMObjectInterface, setLinkKeyFlag),
             OP(IKAMObjectInterface, clearLinkKeyFlag),
             OP(IKAMObjectInterface, isValidIndex),
             OP(IKAMObjectInterface, notifyRelatedObjects),
             OP(IKAMObjectInterface, getAllChildrenOfType),
             OP(IKAMObjectInterface, reParent)}),
        layout<D, IKAMObjectInterface>(
            "IKAMDynamicObjectInterface", 14,
            {OP(D, getContainerObject), OP(D, getContainer), OP(D, setAttribute),
             OP(D, getAttribute), OP(D, setVariableArrayAttribute),
             OP(D, getVariableArrayAttribute),
             OVERLOAD(D, setExternalBlobAttribute,
                      void(const ZORUString&, const ZORUString&, const ZORUString&)),
             OVERLOAD(D, setExternalBlobArrayAttribute,
                      void(const ZORUString&, const ZORSequence<ZORUString>&,
                           const ZORSequence<ZORUString>&)),
             OVERLOAD(D, addToExternalBlobArrayAttribute,
                      void(const ZORUString&, const ZORUString&, const ZORUString&)),
             OVERLOAD(D, setExternalBlobAttribute, void(const ZORUString&, const ZORUString&)),
             OVERLOAD(D, setExternalBlobArrayAttribute,
                      void(const ZORUString&, const ZORSequence<ZORUString>&)),
             OVERLOAD(D, addToExternalBlobArrayAttribute,
                      void(const ZORUString&, const ZORUString&)),
             OVERLOAD(D, dump, void()), OVERLOAD(D, dump, void(ZORUInt32))}),
        layout<IKAMExtensionObjectManagerInterface, ZORIServiceInterface>(
            "IKAMExtensionObjectManagerInterface", 3,
            {OP(IKAMExtensionObjectManagerInterface, registerFactory),
             OP(IKAMExtensionObjectManagerInterface, unregisterFactory),
             OP(IKAMExtensionObjectManagerInterface, getFactory)}),
        layout<IKAMObjectManagerInterface, IKAMExtensionObjectManagerInterface>(
            "IKAMObjectManagerInterface", 11,
            {OP(IKAMObjectManagerInterface, getTypeName),
             OP(IKAMObjectManagerInterface, getManagerInterfaceName),
             OP(IKAMObjectManagerInterface, getObjectInterfaceName),
             OP(IKAMObjectManagerInterface, getObjectFactory),
             OP(IKAMObjectManagerInterface, getObjectListFactory),
             OP(IKAMObjectManagerInterface, createObject),
             OP(IKAMObjectManagerInterface, wrapObject), OP(IKAMObjectManagerInterface, openObject),
             OP(IKAMObjectManagerInterface, setTraceLevel),
             OP(IKAMObjectManagerInterface, getTraceLevel),
             OP(IKAMObjectManagerInterface, isProxyCacheEnabled)}),
        layout<IKAMObjectServiceInterface, ZORIServiceInterface>(
            "IKAMObjectServiceInterface", 5,
            {OP(IKAMObjectServiceInterface, setObjectFactory),
             OP(IKAMObjectServiceInterface, getManagerNames),
             OP(IKAMObjectServiceInterface, getManager),
             OP(IKAMObjectServiceInterface, setServiceValue),
             OP(IKAMObjectServiceInterface, getServiceValue)}),
        layout<ZORIObjectCleanupInterface, ZORIServiceInterface>(
            "ZORIObjectCleanupInterface", 1, {OP(ZORIObjectCleanupInterface, cleanup)}),
        layout<IKAMChangeEntryInterface, ZORIServiceInterface>(
            "IKAMChangeEntryInterface", 1, {OP(IKAMChangeEntryInterface, getChangeNumber)}),
        layout<IKAMProcessChangeEntryInterface, IKAMChangeEntryInterface>(
            "IKAMProcessChangeEntryInterface", 2,
            {OP(IKAMProcessChangeEntryInterface, setFlag),
             OP(IKAMProcessChangeEntryInterface, getFlag)}),
        layout<IRecordTargetInterface, ZORIServiceInterface>(
            "IRecordTargetInterface", 1, {OP(IRecordTargetInterface, acceptRecord)}),
        layout<IKAMExtensionFactoryInterface, ZORIServiceInterface>(
            "IKAMExtensionFactoryInterface", 1,
            {OP(IKAMExtensionFactoryInterface, createExtension)}),
        layout<IKAMCoreObjectInterface, ZORIServiceInterface>(
            "IKAMCoreObjectInterface", 1, {OP(IKAMCoreObjectInterface, getPFWObject)}),
        layout<IKAMExtensionInterface, ZORIServiceInterface>("IKAMExtensionInterface", 0, {}),
    };
    // The table is a function-local static, built on the first call, so the reference handed out
    // stays valid after the call and repeated calls share the one table.
    return all;
}

// Checks each interface against its own base only. Because baseSlots is computed, an operation
// appended to IKAMDependenciesInterface fails that interface's row, while the IKAMObjectInterface
// row still passes with its operations one slot higher. The absolute numbers in the next test
// catch such a shift from the client's side. The final comparison of totalSlots also catches
// additions that no list names: under the Itanium ABI a virtual destructor alone takes two slots,
// so an interface with one own operation on ZORIServiceInterface would end at 8 instead of 6.
TEST(PublishedInterfaces, EveryOperationStandsAtItsSlotAfterItsBase) {
    // The ASSERT inside expectLayout returns from that helper alone, so a wrong count in one
    // interface does not keep the following ones from being checked. The helper's SCOPED_TRACE
    // puts the interface name on each failure.
    for (const Layout& l : layouts()) expectLayout(l);
}

// Slots counted from the start of the vtable, as a client that calls by position sees them:
// the overloads that do not stand next to their namesakes, the reserved operations, and
// the change-entry creator that closes the process base.
TEST(PublishedInterfaces, IrregularPositionsByAbsoluteSlot) {
    using D = IKAMDynamicObjectInterface;
    using Blob3 = void(const ZORUString&, const ZORUString&, const ZORUString&);
    using Blob2 = void(const ZORUString&, const ZORUString&);
    using List3 =
        void(const ZORUString&, const ZORSequence<ZORUString>&, const ZORSequence<ZORUString>&);
    using List2 = void(const ZORUString&, const ZORSequence<ZORUString>&);
    // The expected numbers add up the chain's slots. IKAMObjectInterface starts at 5 + 31 = 36,
    // and reservedA is the 39th in its list, so it stands at 36 + 38 = 74.
    // IKAMDynamicObjectInterface starts at 36 + 62 = 98 and has six plain operations first, so the
    // three-argument blob overloads take 104 to 106, the shorter forms 107 to 109 and the two dump
    // overloads 110 and 111. An operation inserted anywhere earlier in the chain moves these
    // numbers.
    const struct {
        const char* what;
        // Computed from the compiled headers. It becomes -1 when the member is not virtual, so an
        // operation that lost its virtual keyword fails here with a number no slot can have.
        Slot slot;
        // A literal on purpose: deriving it from slotCount would let the expectation move together
        // with the headers it is meant to hold still.
        Slot expected;
    } cases[] = {
        {"reservedA", slotOf(&IKAMObjectInterface::reservedA), 74},
        {"reservedB", slotOf(&IKAMObjectInterface::reservedB), 80},
        {"reservedC", slotOf(&IKAMObjectInterface::reservedC), 81},
        {"reservedD", slotOf(&IKAMObjectInterface::reservedD), 91},
        {"setExternalBlobAttribute(name, blob, file)",
         slotOf(static_cast<Member<Blob3, D>>(&D::setExternalBlobAttribute)), 104},
        {"setExternalBlobArrayAttribute(name, blobs, files)",
         slotOf(static_cast<Member<List3, D>>(&D::setExternalBlobArrayAttribute)), 105},
        {"addToExternalBlobArrayAttribute(name, blob, file)",
         slotOf(static_cast<Member<Blob3, D>>(&D::addToExternalBlobArrayAttribute)), 106},
        {"setExternalBlobAttribute(name, file)",
         slotOf(static_cast<Member<Blob2, D>>(&D::setExternalBlobAttribute)), 107},
        {"setExternalBlobArrayAttribute(name, files)",
         slotOf(static_cast<Member<List2, D>>(&D::setExternalBlobArrayAttribute)), 108},
        {"addToExternalBlobArrayAttribute(name, file)",
         slotOf(static_cast<Member<Blob2, D>>(&D::addToExternalBlobArrayAttribute)), 109},
        {"dump()", slotOf(static_cast<Member<void(), D>>(&D::dump)), 110},
        {"dump(maxElements)", slotOf(static_cast<Member<void(ZORUInt32), D>>(&D::dump)), 111},
        {"createChangeEntry", slotOf(&IKAMOBXProcessInterface::createChangeEntry), 124},
    };
    // A failed row does not end the loop, so one run shows how far a shift reaches: a single
    // inserted operation appears as a run of rows that are each off by one.
    for (const auto& c : cases) EXPECT_EQ(c.slot, c.expected) << c.what;
    // Pins the end of the process base. createChangeEntry stands at slot 124, so 125 slots means
    // nothing follows it, neither a further operation nor a virtual destructor. The chain below it
    // fills slots 0 to 111, which leaves 13 for the process base itself. Interfaces derived from
    // it place their first own operation at 125.
    EXPECT_EQ(slotCount<IKAMOBXProcessInterface>(), 125);
}

// Size and derivation are checked apart from slot order because slots alone do not show them. A
// data member, or a second polymorphic base, would make the object larger than one pointer, and
// then a pointer to the interface could no longer be counted on to serve as a pointer to its base
// without adjustment. The check for a destructible type keeps delete on an interface pointer from
// compiling, so lifetime has to go through the reference operations of ZORIServiceInterface.
TEST(PublishedInterfaces, EachIsOneVtablePointerOnItsBase) {
    // ZORIServiceInterface has no line of its own, since expectShape needs a base to compare with;
    // as the root of these chains it is measured through the interfaces derived from it.
    expectShape<IKAMDependenciesInterface, ZORIServiceInterface>("IKAMDependenciesInterface");
    expectShape<IKAMObjectInterface, IKAMDependenciesInterface>("IKAMObjectInterface");
    expectShape<IKAMDynamicObjectInterface, IKAMObjectInterface>("IKAMDynamicObjectInterface");
    // The process base has no row in layouts(), so this line and the closing slot count are what
    // this test program's layout checks say about it as a whole.
    expectShape<IKAMOBXProcessInterface, IKAMDynamicObjectInterface>("IKAMOBXProcessInterface");
    expectShape<IKAMExtensionObjectManagerInterface, ZORIServiceInterface>(
        "IKAMExtensionObjectManagerInterface");
    // Managers form a second chain, two steps above the service root: 5 slots, then 3 for the
    // factories, then 11 here, 19 in total. The typed managers of the process types continue from
    // slot 19.
    expectShape<IKAMObjectManagerInterface, IKAMExtensionObjectManagerInterface>(
        "IKAMObjectManagerInterface");
    expectShape<IKAMObjectServiceInterface, ZORIServiceInterface>("IKAMObjectServiceInterface");
    expectShape<ZORIObjectCleanupInterface, ZORIServiceInterface>("ZORIObjectCleanupInterface");
    expectShape<IKAMChangeEntryInterface, ZORIServiceInterface>("IKAMChangeEntryInterface");
    expectShape<IKAMProcessChangeEntryInterface, IKAMChangeEntryInterface>(
        "IKAMProcessChangeEntryInterface");
    expectShape<IRecordTargetInterface, ZORIServiceInterface>("IRecordTargetInterface");
    expectShape<IKAMExtensionFactoryInterface, ZORIServiceInterface>(
        "IKAMExtensionFactoryInterface");
    expectShape<IKAMCoreObjectInterface, ZORIServiceInterface>("IKAMCoreObjectInterface");
    // Declares no operation, yet it must still be abstract: the pure operations it inherits keep
    // it so.
    expectShape<IKAMExtensionInterface, ZORIServiceInterface>("IKAMExtensionInterface");
}

// The names and UUIDs under which the framework and the casts know these interfaces.
TEST(PublishedInterfaces, IdentitiesAreTheFixedConstants) {
    // The names drop the Interface ending of the C++ types, and the cleanup interface sits under
    // ZOR.Framework while the others sit under ZOR.KAM. Renaming a C++ type must therefore leave
    // the string alone. ROW names the type once and reads both its name and its UUID from
    // InterfaceIdentity, so the two halves of a row cannot come from different interfaces.
    const struct {
        std::string_view name;
        // Held as an owning string, so the row does not depend on how long the text returned by
        // toString() lives.
        std::string uuid;
        std::string_view expectedName;
        // Compared as text, so the literals have to be in the form toString() writes: lower case,
        // with hyphens.
        const char* expectedUuid;
    } cases[] = {
#define ROW(I, NAME, UUID) \
    {InterfaceIdentity<I>::name, InterfaceIdentity<I>::uuid.toString(), NAME, UUID}
        ROW(IKAMDependenciesInterface, "ZOR.KAM.IKAMDependencies",
            "61ba71c3-e3b7-35a6-a750-e5bc9fe25981"),
        ROW(IKAMObjectInterface, "ZOR.KAM.IKAMObject", "88b42645-f11e-3b63-8958-a4991d9ba21d"),
        ROW(IKAMDynamicObjectInterface, "ZOR.KAM.IKAMDynamicObject",
            "dfa833ff-ca28-3556-86d8-0dda6c1dfa1d"),
        ROW(IKAMOBXProcessInterface, "ZOR.KAM.IKAMOBXProcess",
            "33c89c48-d146-37bc-83d9-fe12e36e86b3"),
        ROW(IKAMExtensionObjectManagerInterface, "ZOR.KAM.IKAMExtensionObjectManager",
            "04afa278-a19b-3c5f-90a9-e540695cbfba"),
        ROW(IKAMObjectManagerInterface, "ZOR.KAM.IKAMObjectManager",
            "edbc389d-63cc-3774-ba21-36131a9ec96b"),
        ROW(IKAMObjectServiceInterface, "ZOR.KAM.IKAMObjectService",
            "d04dceb5-062e-363e-bb3f-089b8a16d290"),
        ROW(ZORIObjectCleanupInterface, "ZOR.Framework.ZORIObjectCleanup",
            "da55ebef-4398-3a40-81cf-7778bf79fb14"),
        ROW(IKAMChangeEntryInterface, "ZOR.KAM.IKAMChangeEntry",
            "a1a82f39-99ba-38c7-8819-6458f454bf45"),
        ROW(IKAMProcessChangeEntryInterface, "ZOR.KAM.IKAMProcessChangeEntry",
            "bf9bd59a-be41-3799-964f-679cb5497fda"),
#undef ROW
    };
    // The name is compared first and prints both sides by itself; a UUID mismatch would show two
    // bare numbers, so that line adds the expected name.
    for (const auto& c : cases) {
        EXPECT_EQ(c.name, c.expectedName);
        EXPECT_EQ(c.uuid, c.expectedUuid) << c.expectedName;
    }
}

}  // namespace
