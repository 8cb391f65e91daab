#include "process/PartLoads.h"

#include <string>

#include "binding/ExceptionRegistration.h"
#include "core/Errors.h"
#include "process/Accessors.h"

namespace ZOR::KAM {

namespace {

const ZORUString kScaleFactors = attributeKey(u"LoadScaleFactors");
const ZORUString kLoadIDs = attributeKey(u"LoadIDs");
const PackedKeys kPartNames =
    packedKeys(u"LoadPartNames", u"LoadPartNamesOffsets", u"LoadPartNamesLengths");
const ZORUString kSubcaseIDs = attributeKey(u"SubcaseIDs");

// An empty list marks nothing, so a one-flag table passes through the first three calls without
// effect.
void mark(KAMDynamicObject& o, const FlagList& flags) {
    for (ZORUInt8 flag : flags) o.markAttributeSet(flag);
}

// Empty lists are skipped: with oneFlagAfterTable(5) only flag 5 is tested, with kFlagPerColumn
// all of 3, 4, 5, 6, 7 and 10.
bool allSet(KAMDynamicObject& o, const PartLoadFlags& flags) {
    for (const FlagList* list : {&flags.afterScaleFactors, &flags.afterLoadIDs,
                                 &flags.afterPartNames, &flags.afterSubcaseIDs})
        for (ZORUInt8 flag : *list)
            if (!o.isAttributeSet(flag)) return false;
    return true;
}

ZORUString decimal(ZORUInt64 count) {
    return ZORUString::fromUTF8(std::to_string(count));
}

}  // namespace

ZORUString partLoadSizeMessage(ZORUInt64 scaleFactors, ZORUInt64 loadIDs, ZORUInt64 partNames,
                               ZORUInt64 subcaseIDs) {
    ZORUString message(u"Error in call to setPartLoads. The sizes of the inputs do not match:");
    // The labels are padded to one width so that the equals signs line up.
    message.append(u"\n   Number of scale factors             = ").append(decimal(scaleFactors));
    message.append(u"\n   Number of application load set IDs  = ").append(decimal(loadIDs));
    message.append(u"\n   Number of part names                = ").append(decimal(partNames));
    message.append(u"\n   Number of user-defined load set IDs = ").append(decimal(subcaseIDs));
    return message;
}

void writePartLoads(KAMDynamicObject& o, const PartLoadFlags& flags,
                    const ZORDynamicArray<ZORReal64>& scaleFactors,
                    const ZORDynamicArray<ZORInt64>& loadIDs,
                    const ZORSequence<ZORUString>& partNames,
                    const ZORDynamicArray<ZORUInt64>& subcaseIDs) {
    const ZORUInt64 n = scaleFactors.length();
    if (loadIDs.length() != n || partNames.length() != n || subcaseIDs.length() != n)
        throwUserError(
            partLoadSizeMessage(n, loadIDs.length(), partNames.length(), subcaseIDs.length()));
    // Packed before the first write: a bogus name is refused while the stored table and its
    // flags are still whole, not after the first two columns were replaced.
    using Names = KindOperations<Kind::PackedStringList>;
    const Names::Packed names = Names::pack(partNames);
    o.setReal64VariableArrayAttribute(kScaleFactors, scaleFactors);
    mark(o, flags.afterScaleFactors);
    o.setInt64VariableArrayAttribute(kLoadIDs, loadIDs);
    mark(o, flags.afterLoadIDs);
    Names::store(o, kPartNames, names);
    mark(o, flags.afterPartNames);
    o.setUInt64VariableArrayAttribute(kSubcaseIDs, subcaseIDs);
    mark(o, flags.afterSubcaseIDs);
}

void readPartLoads(KAMDynamicObject& o, const PartLoadFlags& flags,
                   ZORDynamicArray<ZORReal64>& scaleFactors, ZORDynamicArray<ZORInt64>& loadIDs,
                   ZORSequence<ZORUString>& partNames, ZORDynamicArray<ZORUInt64>& subcaseIDs) {
    if (!allSet(o, flags)) return;
    scaleFactors = o.getReal64VariableArrayAttribute(kScaleFactors);
    loadIDs = o.getInt64VariableArrayAttribute(kLoadIDs);
    partNames = KindOperations<Kind::PackedStringList>::read(o, kPartNames);
    subcaseIDs = o.getUInt64VariableArrayAttribute(kSubcaseIDs);
}

}  // namespace ZOR::KAM
