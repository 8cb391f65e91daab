// Every interface identity against its name: the UUID is the version-3 UUID of the
// name, the name follows from the namespace and type, and no two rows collide.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "binding/TypeCodes.h"

using namespace ZOR;

namespace {

// One row of the identity table next to what the InterfaceIdentity trait says about the same type.
// Table and trait are stored separately here so that the tests can compare them.
struct Row {
    // Namespace in C++ spelling, such as ZOR::KAM; dotted() turns it into the form used in names.
    std::string ns;
    std::string type;
    std::string name;
    ZORUUID uuid;
    // The UUID from the trait, which must equal the one written in the table row.
    ZORUUID traitUuid;
    std::string defaultName;
};

// Copies the trait's name into a string of its own, so that a row can be compared and printed
// without further conversion.
template <class I>
std::string defaultNameOf() {
    return std::string(InterfaceIdentity<I>::name);
}

// Expands the identity table into rows: the macro is defined, the table is included in the middle
// of the initializer, and each entry becomes one Row. #NS and #TYPE turn the tokens into text,
// while ::NS::TYPE uses the same tokens as a type, so text and type cannot drift apart. An entry
// for a type without a declaration does not compile.
const std::vector<Row>& rows() {
    // Built on the first call and then kept, so the returned reference stays valid for the rest of
    // the program.
    static const std::vector<Row> r = {
#define ZOR_IDENTITY(NS, TYPE, NAME, W0, W1) \
    {#NS,                                    \
     #TYPE,                                  \
     NAME,                                   \
     ZORUUID{W0, W1},                        \
     InterfaceIdentity<::NS::TYPE>::uuid,    \
     defaultNameOf<::NS::TYPE>()},
#include <ZOR/InterfaceIdentities.def>
#undef ZOR_IDENTITY
    };
    return r;
}

std::string dotted(std::string ns) {
    // Replaces one pair of colons per round, and the loop ends because each round removes one.
    // ZOR::Util::SystemUtils becomes ZOR.Util::SystemUtils and then ZOR.Util.SystemUtils.
    for (size_t p; (p = ns.find("::")) != std::string::npos;) ns.replace(p, 2, ".");
    return ns;
}

// The names as the interfaces are documented, written out here rather than read from the
// identity table: a misspelt name in the table changes its UUID with it and would pass the
// UUID check. First the interfaces services are narrowed to, then the further interfaces
// the component's own services implement or take.
const std::map<std::string, std::string>& documentedNames() {
    // The keys are full C++ type names, exactly as namespace, two colons and type are joined in
    // the test below. An interface added to the identity table needs an entry here as well, or
    // that test fails. The values are typed by hand and must not be derived from the keys.
    static const std::map<std::string, std::string> names = {
        {"ZOR::Util::SystemUtils::ZORIPathUtilsInterface", "ZOR.Util.SystemUtils.ZORIPathUtils"},
        {"ZOR::Util::SystemUtils::ZORIFileUtilsInterface", "ZOR.Util.SystemUtils.ZORIFileUtils"},
        {"ZOR::Services::TypeRegistry::ITypeRegistryInterface",
         "ZOR.Services.TypeRegistry.ITypeRegistry"},
        {"ZOR::PersistenceFW::CAEData::IPersistentObjectInterface",
         "ZOR.PersistenceFW.CAEData.IPersistentObject"},
        {"ZOR::PersistenceFW::CAEData::IDynamicPersistentObjectInterface",
         "ZOR.PersistenceFW.CAEData.IDynamicPersistentObject"},
        {"ZOR::PersistenceFW::CAEData::IContainerInterface",
         "ZOR.PersistenceFW.CAEData.IContainer"},
        {"ZOR::PersistenceFW::CAEData::IGenericContainerInterface",
         "ZOR.PersistenceFW.CAEData.IGenericContainer"},
        {"ZOR::PersistenceFW::CAEData::IBlobInterface", "ZOR.PersistenceFW.CAEData.IBlob"},
        {"ZOR::PersistenceFW::CAEData::IModelInterface", "ZOR.PersistenceFW.CAEData.IModel"},
        {"ZOR::PersistenceFW::CAEData::IInstanceInterface", "ZOR.PersistenceFW.CAEData.IInstance"},
        {"ZOR::PersistenceFW::CAEData::IScopedLockInterface",
         "ZOR.PersistenceFW.CAEData.IScopedLock"},
        {"ZOR::PersistenceFW::CAEData::IObjectAppendageInterface",
         "ZOR.PersistenceFW.CAEData.IObjectAppendage"},
        {"ZOR::KAM::IKAMObjectFactoryInterface", "ZOR.KAM.IKAMObjectFactory"},
        {"ZOR::KAM::IKAMProxyCacheInterface", "ZOR.KAM.IKAMProxyCache"},
        {"ZOR::KAM::IKAMCoreAccessorInterface", "ZOR.KAM.IKAMCoreAccessor"},
        {"ZOR::KAM::IKAMDependencyManagerInterface", "ZOR.KAM.IKAMDependencyManager"},
        {"ZOR::KAM::IKAMStatusInterface", "ZOR.KAM.IKAMStatus"},
        {"ZOR::KAM::IKAMUtilityInterface", "ZOR.KAM.IKAMUtility"},
        {"ZOR::KAM::IKAMObjectListFactoryInterface", "ZOR.KAM.IKAMObjectListFactory"},
        {"ZOR::KAM::IKAMModelInterface", "ZOR.KAM.IKAMModel"},
        {"ZOR::KAM::IKAMNameManagerInterface", "ZOR.KAM.IKAMNameManager"},
        {"ZOR::KAM::IKAMExtensionFactoryInterface", "ZOR.KAM.IKAMExtensionFactory"},
        {"ZOR::KAM::IKAMExtensionInterface", "ZOR.KAM.IKAMExtension"},
        {"ZOR::KAM::IKAMPersistExtensionDataInterface", "ZOR.KAM.IKAMPersistExtensionData"},
        {"ZOR::KAM::IKAMCoreObjectInterface", "ZOR.KAM.IKAMCoreObject"},
        {"ZOR::KAM::IKAMObjectInterface", "ZOR.KAM.IKAMObject"},
        {"ZOR::KAM::IKAMObjectManagerInterface", "ZOR.KAM.IKAMObjectManager"},
        {"ZOR::KAM::IKAMChangeEntryInterface", "ZOR.KAM.IKAMChangeEntry"},
        {"ZOR::KAM::IKAMProcessChangeEntryInterface", "ZOR.KAM.IKAMProcessChangeEntry"},
        {"ZOR::KAM::IKAMAssembleProcessInterface", "ZOR.KAM.IKAMAssembleProcess"},
        {"ZOR::KAM::IKAMGenerateProcessInterface", "ZOR.KAM.IKAMGenerateProcess"},
        {"ZOR::KAM::IKAMLinearStaticsProcessInterface", "ZOR.KAM.IKAMLinearStaticsProcess"},
        {"ZOR::KAM::IKAMModesProcessInterface", "ZOR.KAM.IKAMModesProcess"},
        {"ZOR::KAM::IKAMFrequencyResponseProcessInterface", "ZOR.KAM.IKAMFrequencyResponseProcess"},
        {"ZOR::KAM::IKAMTransientResponseProcessInterface", "ZOR.KAM.IKAMTransientResponseProcess"},
        {"ZOR::KAM::IKAMHLQSolverProcessInterface", "ZOR.KAM.IKAMHLQSolverProcess"},
        {"ZOR::KAM::IKAMTRXRecoverProcessInterface", "ZOR.KAM.IKAMTRXRecoverProcess"},
        {"ZOR::KAM::IKAMTRXSolveBucklingProcessInterface", "ZOR.KAM.IKAMTRXSolveBucklingProcess"},
        {"ZOR::KAM::IKAMTRXSolveLinearStaticsProcessInterface",
         "ZOR.KAM.IKAMTRXSolveLinearStaticsProcess"},
        {"ZOR::KAM::IKAMTRXSolveFrequencyResponseProcessInterface",
         "ZOR.KAM.IKAMTRXSolveFrequencyResponseProcess"},
        {"ZOR::KAM::IKAMTRXSolveModesProcessInterface", "ZOR.KAM.IKAMTRXSolveModesProcess"},
        {"ZOR::KAM::IKAMTRXSolveTransientResponseProcessInterface",
         "ZOR.KAM.IKAMTRXSolveTransientResponseProcess"},
        {"ZOR::KAM::IKAMGlobalProcessDataInterface", "ZOR.KAM.IKAMGlobalProcessData"},
        {"ZOR::KAM::IKAMProgressBarInterface", "ZOR.KAM.IKAMProgressBar"},
        {"ZOR::KAM::IKAMResultControlsInterface", "ZOR.KAM.IKAMResultControls"},
        {"ZOR::KAM::IKAMBoundaryEventInterface", "ZOR.KAM.IKAMBoundaryEvent"},
        {"ZOR::KAM::IKAMLoadEventInterface", "ZOR.KAM.IKAMLoadEvent"},
        {"ZOR::KAM::IKAMCommunicatorInterface", "ZOR.KAM.IKAMCommunicator"},
        {"ZOR::KAM::IKAMInstanceInterface", "ZOR.KAM.IKAMInstance"},
        {"ZOR::KAM::IKAMGlueRepInterface", "ZOR.KAM.IKAMGlueRep"},
        {"ZOR::KAM::IKAMFEPartRepInterface", "ZOR.KAM.IKAMFEPartRep"},
        {"ZOR::KAM::IKAMCompRepRepositoryInterface", "ZOR.KAM.IKAMCompRepRepository"},
        {"ZOR::KAM::IKAMComputationalPartRepInterface", "ZOR.KAM.IKAMComputationalPartRep"},
        {"ZOR::KAM::IKAMScenarioInterface", "ZOR.KAM.IKAMScenario"},
        {"ZOR::KAM::IKAMValidationContainerInterface", "ZOR.KAM.IKAMValidationContainer"},
        // The further interfaces.
        {"ZOR::KAM::IRecordTargetInterface", "ZOR.KAM.IRecordTarget"},
        {"ZOR::ZORIServicePublisherInterface", "ZOR.ZORIServicePublisher"},
        {"ZOR::ZORIServiceProviderInterface", "ZOR.ZORIServiceProvider"},
        {"ZOR::ZORIServiceFactoryInterface", "ZOR.ZORIServiceFactory"},
        {"ZOR::ZORIWeakReferenceSupportInterface", "ZOR.ZORIWeakReferenceSupport"},
        {"ZOR::KAM::IKAMDependenciesInterface", "ZOR.KAM.IKAMDependencies"},
        {"ZOR::KAM::IKAMDynamicObjectInterface", "ZOR.KAM.IKAMDynamicObject"},
        {"ZOR::KAM::IKAMOBXProcessInterface", "ZOR.KAM.IKAMOBXProcess"},
        {"ZOR::KAM::IKAMExtensionObjectManagerInterface", "ZOR.KAM.IKAMExtensionObjectManager"},
        {"ZOR::KAM::IKAMObjectServiceInterface", "ZOR.KAM.IKAMObjectService"},
        {"ZOR::Framework::ZORIObjectCleanupInterface", "ZOR.Framework.ZORIObjectCleanup"},
        {"ZOR::Framework::Scripting::ZORITypeProviderInterface",
         "ZOR.Framework.Scripting.ZORITypeProvider"},
        {"ZOR::Framework::ZORIServiceInfoInterface", "ZOR.Framework.ZORIServiceInfo"},
        {"ZOR::KAM::IKAMAssembleProcessManagerInterface", "ZOR.KAM.IKAMAssembleProcessManager"},
        {"ZOR::KAM::IKAMFrequencyResponseProcessManagerInterface",
         "ZOR.KAM.IKAMFrequencyResponseProcessManager"},
        {"ZOR::KAM::IKAMGenerateProcessManagerInterface", "ZOR.KAM.IKAMGenerateProcessManager"},
        {"ZOR::KAM::IKAMGlobalProcessDataManagerInterface", "ZOR.KAM.IKAMGlobalProcessDataManager"},
        {"ZOR::KAM::IKAMLinearStaticsProcessManagerInterface",
         "ZOR.KAM.IKAMLinearStaticsProcessManager"},
        {"ZOR::KAM::IKAMHLQSolverProcessManagerInterface", "ZOR.KAM.IKAMHLQSolverProcessManager"},
        {"ZOR::KAM::IKAMModesProcessManagerInterface", "ZOR.KAM.IKAMModesProcessManager"},
        {"ZOR::KAM::IKAMTRXRecoverProcessManagerInterface", "ZOR.KAM.IKAMTRXRecoverProcessManager"},
        {"ZOR::KAM::IKAMTRXSolveBucklingProcessManagerInterface",
         "ZOR.KAM.IKAMTRXSolveBucklingProcessManager"},
        {"ZOR::KAM::IKAMTRXSolveFrequencyResponseProcessManagerInterface",
         "ZOR.KAM.IKAMTRXSolveFrequencyResponseProcessManager"},
        {"ZOR::KAM::IKAMTRXSolveLinearStaticsProcessManagerInterface",
         "ZOR.KAM.IKAMTRXSolveLinearStaticsProcessManager"},
        {"ZOR::KAM::IKAMTRXSolveModesProcessManagerInterface",
         "ZOR.KAM.IKAMTRXSolveModesProcessManager"},
        {"ZOR::KAM::IKAMTRXSolveTransientResponseProcessManagerInterface",
         "ZOR.KAM.IKAMTRXSolveTransientResponseProcessManager"},
        {"ZOR::KAM::IKAMProgressBarManagerInterface", "ZOR.KAM.IKAMProgressBarManager"},
        {"ZOR::KAM::IKAMResultControlsManagerInterface", "ZOR.KAM.IKAMResultControlsManager"},
        {"ZOR::KAM::IKAMTransientResponseProcessManagerInterface",
         "ZOR.KAM.IKAMTransientResponseProcessManager"},
    };
    return names;
}

// Every row of the identity table carries its documented name (and so the UUID of that
// name), and every documented interface has its row.
TEST(InterfaceIdentity, EveryRowCarriesItsDocumentedName) {
    // Collects the types met in the table, so that the second loop can find documented interfaces
    // without a row. One direction alone would miss either an undocumented row or a missing one.
    std::set<std::string> seen;
    for (const Row& r : rows()) {
        const std::string type = r.ns + "::" + r.type;
        const auto documented = documentedNames().find(type);
        // Has to be an ASSERT: the lines below read through the iterator, which is not allowed for
        // the end position.
        ASSERT_NE(documented, documentedNames().end()) << type << " is not documented";
        EXPECT_EQ(r.name, documented->second) << type;
        EXPECT_EQ(r.defaultName, documented->second) << type;
        // The UUID is computed from the documented name and not from the row's own, so a
        // misspelling that the table carries in both name and UUID is caught here.
        EXPECT_EQ(r.uuid, genUUID_19_0(documented->second)) << type;
        seen.insert(type);
    }
    // The reverse direction: a documented interface that was dropped from the table shows up as
    // unseen.
    for (const auto& [type, name] : documentedNames())
        EXPECT_TRUE(seen.count(type)) << type << " has no row";
}

TEST(InterfaceIdentity, EveryUuidIsTheVersion3UuidOfItsName) {
    for (const Row& r : rows()) {
        // Recomputes the UUID from the row's name, which finds a name that was edited without its
        // two words, or the other way round.
        EXPECT_EQ(genUUID_19_0(r.name), r.uuid) << r.name;
        EXPECT_EQ(r.traitUuid, r.uuid) << r.name;
        // The version is the lowest four bits of the third text group, which ends the first word.
        // In 88b42645-f11e-3b63 that word ends in 3b63; shifted right by 12 bits and masked it
        // gives 3.
        EXPECT_EQ((r.uuid.hi >> 12) & 0xf, 3u) << r.name;
        // The variant is in the top two bits of the second word. A fourth group of 8958 starts
        // with the digit 8, binary 1000, so the shift by 62 leaves binary 10, which is 2.
        EXPECT_EQ(r.uuid.lo >> 62, 2u) << r.name;
    }
}

// Derives the name from the C++ spelling alone, so namespace, type and name have to agree in every
// row. IKAMModelInterface in ZOR::KAM gives ZOR.KAM.IKAMModel.
TEST(InterfaceIdentity, NameFollowsNamespaceAndType) {
    for (const Row& r : rows()) {
        // "Interface" has 9 letters. The ASSERT keeps the unsigned subtraction below from wrapping
        // around on a shorter name, and a type called just "Interface" would leave an empty name.
        ASSERT_GT(r.type.size(), 9u);
        EXPECT_EQ(r.type.substr(r.type.size() - 9), "Interface");
        EXPECT_EQ(r.name, dotted(r.ns) + "." + r.type.substr(0, r.type.size() - 9));
        EXPECT_EQ(r.defaultName, r.name);
    }
}

TEST(InterfaceIdentity, NoTwoRowsShareUuidOrName) {
    std::set<ZORUUID> uuids;
    std::set<std::string> names;
    for (const Row& r : rows()) {
        // insert reports false when the value is already there. Two interfaces with one UUID could
        // not be told apart by a query, which goes by UUID.
        EXPECT_TRUE(uuids.insert(r.uuid).second) << r.name;
        EXPECT_TRUE(names.insert(r.name).second) << r.name;
    }
    // The loops here would pass without checking anything if the table came out empty, so a
    // minimum size is required. It is a lower bound, and adding rows does not break it.
    EXPECT_GE(rows().size(), 55u);
}

TEST(InterfaceIdentity, KnownValuesAndTextForm) {
    using ZOR::KAM::IKAMObjectInterface;
    // Fixed texts, independent of both the table and genUUID_19_0: if the hash and the table were
    // wrong in the same way, the other tests would still agree with each other, but this one would
    // not.
    EXPECT_EQ(InterfaceIdentity<IKAMObjectInterface>::uuid.toString(),
              "88b42645-f11e-3b63-8958-a4991d9ba21d");
    EXPECT_EQ(
        InterfaceIdentity<PersistenceFW::CAEData::IPersistentObjectInterface>::uuid.toString(),
        "6aee9f62-f877-3bb0-8673-c4c951d34b3c");
    EXPECT_EQ(ZORSmartPointer<KAM::IKAMModelInterface>::getDefaultInterfaceName(),
              "ZOR.KAM.IKAMModel");
    // 50 letters and dots in "ZOR.PersistenceFW.CAEData.IDynamicPersistentObject": 26 up to and
    // including the last dot, and 24 for the type. The length check shows that a long name arrives
    // uncut.
    EXPECT_EQ(
        ZORSmartPointer<
            PersistenceFW::CAEData::IDynamicPersistentObjectInterface>::getDefaultInterfaceName()
            .size(),
        50u);
    // Leading zeros are written.
    EXPECT_EQ((ZORUUID{0x0ed91838164f3111ULL, 0x0000000000000001ULL}).toString(),
              "0ed91838-164f-3111-0000-000000000001");
}

// Every table UUID must survive the way to text and back. Malformed text must be refused and must
// leave the target as it was.
TEST(InterfaceIdentity, TextFormRoundTrips) {
    for (const Row& r : rows()) {
        ZORUUID back;
        ASSERT_TRUE(ZORUUID::fromString(r.uuid.toString(), &back));
        EXPECT_EQ(back, r.uuid);
    }
    // Start values that no input below contains, so that a partial write would be noticed.
    ZORUUID untouched{1, 2};
    // One digit short: 35 characters where the text form has 36.
    EXPECT_FALSE(ZORUUID::fromString("88b42645-f11e-3b63-8958-a4991d9ba21", &untouched));
    // The right length, but with a plus sign where the first dash belongs.
    EXPECT_FALSE(ZORUUID::fromString("88b42645+f11e-3b63-8958-a4991d9ba21d", &untouched));
    // The error is in the last two characters, after 30 valid digits. A parser that wrote its
    // result while reading would have changed the first word by then.
    EXPECT_FALSE(ZORUUID::fromString("88b42645-f11e-3b63-8958-a4991d9ba2zz", &untouched));
    EXPECT_EQ(untouched, (ZORUUID{1, 2}));
}

// The two constants are checked twice, against the hash of their names and against fixed text, so
// neither the constant nor the hash is trusted on the other's word.
TEST(TypeUuid, TypeConstantsAreTheUuidsOfTheirNames) {
    EXPECT_EQ(genUUID_19_0("ZOR.Util.Units.FloatValue"), kFloatValueUUID);
    EXPECT_EQ(genUUID_19_0("ZOR.Util.Units.FloatValueSequence"), kFloatValueSequenceUUID);
    EXPECT_EQ(kFloatValueUUID.toString(), "4d48c16b-dc5d-3bcc-b91c-c3c1a0ff185e");
    EXPECT_EQ(kFloatValueSequenceUUID.toString(), "27002024-3bd6-32ed-80ae-d93e65e95c70");
}

// The reference sequences: each is named after its element and known under its name's UUID,
// the one its getter asks the kernel for.
TEST(TypeUuid, EveryReferenceSequenceIsNamedAfterItsElementAndKnownUnderItsNamesUuid) {
    // One reference sequence: name and UUID come from the table, the element's name from its
    // interface trait, and the type code from the getter under test.
    struct Sequence {
        std::string name;
        std::string elementName;
        ZORUUID uuid;
        ZORTypeCode_19_0 type;
    };
    // Expands the second table in the same way as rows() does. Building the array already calls
    // every getter, so the lookups happen before the first check.
    const Sequence sequences[] = {
#define ZOR_SEQUENCE_IDENTITY(NS, ELEMENT, NAME, W0, W1)                         \
    {NAME, std::string(InterfaceIdentity<::NS::ELEMENT>::name), ZORUUID{W0, W1}, \
     getTC<ZORSequence<ZORSmartPointer<::NS::ELEMENT>>>()},
#include <ZOR/SequenceIdentities.def>
#undef ZOR_SEQUENCE_IDENTITY
    };
    for (const Sequence& s : sequences) {
        // The checks in the loop look alike for every sequence; the trace adds the name to a
        // failure message.
        SCOPED_TRACE(s.name);
        // An element named ZOR.KAM.IKAMModel would have to give ZOR.KAM.IKAMModelSequence.
        EXPECT_EQ(s.name, s.elementName + "Sequence");
        EXPECT_EQ(genUUID_19_0(s.name), s.uuid);
        // The lines below read through the type code, so an empty one has to end the test here.
        ASSERT_TRUE(s.type);
        EXPECT_EQ(s.type->getName(), s.name);
        EXPECT_EQ(s.type->getKind(), tk_sequence);
        // A sequence's content type is its element, so the type code has to lead back to the
        // interface it was declared for.
        EXPECT_EQ(s.type->getContentType()->getName(), s.elementName);
    }
}

TEST(TypeUuid, UuidsOrderByFirstWordThenSecond) {
    // The first word decides on its own: 1 is below 2 although the second word is at its maximum.
    EXPECT_LT((ZORUUID{1, 0xffffffffffffffffULL}), (ZORUUID{2, 0}));
    // With equal first words the second one decides.
    EXPECT_LT((ZORUUID{0x8000000000000000ULL, 0}), (ZORUUID{0x8000000000000000ULL, 1}));
    // As a signed number 0x8000000000000000 would be negative and sort before 1, which would
    // change the order of any UUID whose first hex digit is 8 or higher.
    EXPECT_LT((ZORUUID{1, 0}), (ZORUUID{0x8000000000000000ULL, 0}));  // unsigned
}

}  // namespace
