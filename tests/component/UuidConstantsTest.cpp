// The UUIDs the ties answer and the object core reacts to, against their published text
// forms: each interface's UUID is the version-3 (DNS) UUID of its dotted name and is the
// constant the lookup compares with; the service events, the attach and release queries and
// the raw-implementation UUID are fixed version-3 UUIDs whose names are not known here.
#include <ZOR/KAM/IKAMExtensionInterface.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/ChangeEntryTie.h"
#include "component/ManagerTie.h"
#include "component/ObjectServiceTie.h"
#include "component/ProcessTie.h"

using namespace ZOR;
using namespace ZOR::KAM;

namespace {

// One table row. The name and the constant come from the interface's identity, while text is
// spelled out by hand in the table, which makes it the fixed value that the other two are measured
// against.
struct Named {
    std::string name;
    std::string text;
    ZORUUID constant;
};

// Takes the name and the constant from the same InterfaceIdentity<I>, so a row cannot pair one
// interface's name with another's constant. The caller supplies just the type and the expected
// text.
template <class I>
Named named(const char* text) {
    // The braces fill Named in declaration order. The name and the text are both strings, so
    // swapping those two fields in the struct would still compile and put the values in the wrong
    // places.
    return {std::string(InterfaceIdentity<I>::name), text, InterfaceIdentity<I>::uuid};
}

// Checks two things per row: that hashing the dotted name gives the expected text, and that the
// stored constant prints as that same text. Together they tie name, constant and text to one
// another.
TEST(UuidConstants, EachInterfaceUuidIsTheVersion3UuidOfItsName) {
    using Framework::ZORIObjectCleanupInterface;
    using Framework::ZORIServiceInfoInterface;
    using Framework::Scripting::ZORITypeProviderInterface;
    // An interface is covered only if it has a row here, as nothing gathers the types by itself.
    // The order of rows does not matter, because each is checked on its own.
    const std::vector<Named> rows = {
        named<ZORITypeProviderInterface>("a3422caa-a0c1-3793-bc04-066cab06ca7b"),
        named<ZORIServiceInfoInterface>("ea8a0aa8-3693-343b-9ee6-606f99db5ed9"),
        named<IKAMDependenciesInterface>("61ba71c3-e3b7-35a6-a750-e5bc9fe25981"),
        named<IKAMObjectInterface>("88b42645-f11e-3b63-8958-a4991d9ba21d"),
        named<IKAMDynamicObjectInterface>("dfa833ff-ca28-3556-86d8-0dda6c1dfa1d"),
        named<IKAMOBXProcessInterface>("33c89c48-d146-37bc-83d9-fe12e36e86b3"),
        named<IKAMExtensionObjectManagerInterface>("04afa278-a19b-3c5f-90a9-e540695cbfba"),
        named<IKAMObjectManagerInterface>("edbc389d-63cc-3774-ba21-36131a9ec96b"),
        named<IKAMObjectServiceInterface>("d04dceb5-062e-363e-bb3f-089b8a16d290"),
        named<ZORIObjectCleanupInterface>("da55ebef-4398-3a40-81cf-7778bf79fb14"),
        named<IKAMChangeEntryInterface>("a1a82f39-99ba-38c7-8819-6458f454bf45"),
        named<IKAMProcessChangeEntryInterface>("bf9bd59a-be41-3799-964f-679cb5497fda"),
        named<IKAMExtensionInterface>("f081e5a2-d433-3d0e-b101-8e5ba062ea0c"),
        named<IKAMAssembleProcessInterface>("9e994ca4-99b5-33a7-8e78-056551489e32"),
        named<IKAMAssembleProcessManagerInterface>("2c8596fd-f93e-331b-babd-71f3501ed832"),
        named<IKAMFrequencyResponseProcessInterface>("d2f7a4bb-3931-3e81-abca-0b87a8a0e4db"),
        named<IKAMFrequencyResponseProcessManagerInterface>("511cfc34-81b2-325a-9be5-212d641a4810"),
        named<IKAMGenerateProcessInterface>("887ed1c9-bfe8-34c4-8c44-6a5686067a76"),
        named<IKAMGenerateProcessManagerInterface>("116a5748-248d-3ab5-b843-a42813b17d4c"),
        named<IKAMGlobalProcessDataInterface>("73252bc3-cebb-3475-aa0f-967976c50915"),
        named<IKAMGlobalProcessDataManagerInterface>("f7e5a1ed-6483-369e-b633-305179d942ae"),
        named<IKAMLinearStaticsProcessInterface>("baa3b28a-48fb-3c12-8ce4-f688117cb407"),
        named<IKAMLinearStaticsProcessManagerInterface>("230e632f-2078-30bb-b45b-26b5067ef769"),
        named<IKAMHLQSolverProcessInterface>("d8fdb91d-6709-3685-aaf0-82132170a0df"),
        named<IKAMHLQSolverProcessManagerInterface>("68061e32-9b37-3cbd-b3fa-8ebe6d2f43a6"),
        named<IKAMModesProcessInterface>("292845b4-3ee3-31e3-8c6d-f44db5ff4717"),
        named<IKAMModesProcessManagerInterface>("c60a96df-371b-3b82-818f-89e9124c62f9"),
        named<IKAMTRXRecoverProcessInterface>("228266fa-b792-35c8-bc59-00d25066951d"),
        named<IKAMTRXRecoverProcessManagerInterface>("cb53990f-d309-3171-80bf-0ac9d6cdeda8"),
        named<IKAMTRXSolveBucklingProcessInterface>("170bcd2f-95d5-3934-bdf2-7495ac91eac3"),
        named<IKAMTRXSolveBucklingProcessManagerInterface>("be6003d5-e3f8-3439-a511-091521dc02ec"),
        named<IKAMTRXSolveFrequencyResponseProcessInterface>(
            "a9b23ea7-23d5-3de5-8065-b853a23e82fb"),
        named<IKAMTRXSolveFrequencyResponseProcessManagerInterface>(
            "3c3e43f2-1e54-354a-87c0-948d39c037f2"),
        named<IKAMTRXSolveLinearStaticsProcessInterface>("25357b99-9a47-362e-aba0-5d441cab6aa3"),
        named<IKAMTRXSolveLinearStaticsProcessManagerInterface>(
            "215160b4-d57b-375b-b171-7253b968f682"),
        named<IKAMTRXSolveModesProcessInterface>("abe564e8-bbe9-3522-9890-41254f80e818"),
        named<IKAMTRXSolveModesProcessManagerInterface>("d6837fcb-f4bd-315c-81aa-4d27132c2970"),
        named<IKAMTRXSolveTransientResponseProcessInterface>(
            "04f4cc8e-ef4a-330b-8210-528fe1825369"),
        named<IKAMTRXSolveTransientResponseProcessManagerInterface>(
            "98f29b87-9527-3c87-b230-ba6144e9a690"),
        named<IKAMProgressBarInterface>("e0f6defc-451e-360c-86f2-092ae4ba415d"),
        named<IKAMProgressBarManagerInterface>("e920641d-bb8b-3db9-ae35-347fd091f344"),
        named<IKAMResultControlsInterface>("1dded9d0-2642-316b-ad29-07d06f3c11a6"),
        named<IKAMResultControlsManagerInterface>("dcd63cf8-68bf-3d92-82b4-99ec9409975f"),
        named<IKAMTransientResponseProcessInterface>("d836ded0-c82b-39a3-b499-84d85ba084d2"),
        named<IKAMTransientResponseProcessManagerInterface>("4a2dd5fc-02ce-3262-8d2f-4b4afd7dae02"),
    };
    for (const Named& row : rows) {
        // The two checks below are the same for every row, so the trace is what tells a failure's
        // interface by name. EXPECT rather than ASSERT lets the remaining rows run after a
        // mismatch.
        SCOPED_TRACE(row.name);
        // Computes the UUID afresh from the name. If a dotted name were changed and its constant
        // left alone, this check would fail while the next one still passed.
        EXPECT_EQ(genUUID_19_0(row.name).toString(), row.text);
        // The constant is compared with the text and not with the computed UUID, so a failure
        // shows which of the two has moved.
        EXPECT_EQ(row.constant.toString(), row.text);
    }
}

// With no names to hash, these constants can be checked just by their text and by the two bit
// fields that mark a version-3 UUID.
TEST(UuidConstants, TheFixedMessageUuidsAreVersion3UuidsWithTheirTextForms) {
    // The field what is a label for the failure trace and takes no part in the checks.
    const struct {
        const char* what;
        ZORUUID constant;
        const char* text;
    } rows[] = {
        {"raw implementation", kRawImplementationId, "1ddf3037-966e-36f3-a7ff-d8e54160cbd8"},
        {"attach", kAttachId, "502ec472-598d-3022-8643-6f0150af342e"},
        {"release check", ServiceEvent::kReleaseCheck, "106f0579-83a3-35da-92d0-3b77e714a86b"},
        {"release", ServiceEvent::kRelease, "e425667e-1fff-38d4-a96a-4f2b28c8062c"},
        {"keep mark", ServiceEvent::kKeepMark, "b9291cb8-cb24-396e-9198-d446b8fe2ad6"},
        {"release query", ServiceEvent::kReleaseQuery, "823d3006-cd1b-38b2-b677-f7e2b3a1a727"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.constant.toString(), row.text);
        // The version is the first digit of the third text group, which is bits 12 to 15 of hi.
        // For the attach UUID hi ends in 3022, so shifting by 12 bits and masking leaves 3.
        EXPECT_EQ((row.constant.hi >> 12) & 0xf, 3u) << "version 3";
        // The variant is the top two bits of lo, where binary 10 is expected. The attach UUID's lo
        // begins with hex 8, binary 1000, which gives 2; a fourth group starting with 8, 9, a or b
        // passes.
        EXPECT_EQ(row.constant.lo >> 62, 2u) << "RFC 4122 variant";
    }
}

}  // namespace
