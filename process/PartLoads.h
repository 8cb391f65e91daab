// The part-load table of the TRX solves, written once: a row per scale factor, each with an
// application load set ID, a part name and a user-defined load set ID, stored column by
// column under fixed keys. The types differ only in where the table keeps its is-set state
// (PartLoadFlags).
#pragma once

#include <ZOR/ZORDynamicArray.h>
#include <ZOR/ZORSequence.h>
#include <ZOR/ZORTypes.h>

#include <array>

namespace ZOR::KAM {

class KAMDynamicObject;

// Set-flag indexes, at most three, marked one after the other.
struct FlagList {
    ZORUInt8 count = 0;
    std::array<ZORUInt8, 3> indexes{};

    const ZORUInt8* begin() const { return indexes.data(); }
    const ZORUInt8* end() const { return indexes.data() + count; }
};

// The flags marked after each write of the table, in write order: after the scale factors,
// after the load IDs, after the three attributes of the packed part names, after the subcase
// IDs. The table reads as present only while every one of them is set.
struct PartLoadFlags {
    FlagList afterScaleFactors, afterLoadIDs, afterPartNames, afterSubcaseIDs;
};
// A flag for each column: 3, 4, then 5, 6 and 7 for the names, then 10.
inline constexpr PartLoadFlags kFlagPerColumn{{1, {3}}, {1, {4}}, {3, {5, 6, 7}}, {1, {10}}};
// One flag for the whole table, marked once after the last write.
inline constexpr PartLoadFlags oneFlagAfterTable(ZORUInt8 flag) {
    return {{}, {}, {}, {1, {flag}}};
}

// Unless the four inputs have as many elements as there are scale factors, raises the
// message of partLoadSizeMessage and writes nothing; a bogus part name is likewise refused
// before anything is written. Otherwise writes the six attributes in order, each flag right
// after its write; a write that fails leaves the earlier ones done.
void writePartLoads(KAMDynamicObject& o, const PartLoadFlags& flags,
                    const ZORDynamicArray<ZORReal64>& scaleFactors,
                    const ZORDynamicArray<ZORInt64>& loadIDs,
                    const ZORSequence<ZORUString>& partNames,
                    const ZORDynamicArray<ZORUInt64>& subcaseIDs);

// While any of the table's flags is clear, returns at the first such flag and leaves the
// outputs as they were; nothing is reported. Otherwise replaces each output in turn by what
// the record holds.
void readPartLoads(KAMDynamicObject& o, const PartLoadFlags& flags,
                   ZORDynamicArray<ZORReal64>& scaleFactors, ZORDynamicArray<ZORInt64>& loadIDs,
                   ZORSequence<ZORUString>& partNames, ZORDynamicArray<ZORUInt64>& subcaseIDs);

// The refusal of inputs of unequal sizes: the header and one line per input with its count,
// in full, as an unsigned number; no line feed after the last.
ZORUString partLoadSizeMessage(ZORUInt64 scaleFactors, ZORUInt64 loadIDs, ZORUInt64 partNames,
                               ZORUInt64 subcaseIDs);

}  // namespace ZOR::KAM
