// A record's children or related list as the persistence framework answers it: the records
// and, at the same positions, one link value each.
#pragma once

#include <ZOR/PersistenceFW/CAEData/IPersistentObjectInterface.h>
#include <ZOR/ZORSequence.h>

namespace ZOR::KAM {

struct LinkedRecords {
    PersistenceFW::CAEData::PersistentObjectSequence records;
    ZORSequence<ZORUInt64> values;

    // What (record.*list)(records, values) answers; "nothing to list" is an empty list, any
    // other failure raises.
    template <class List>
    static LinkedRecords of(PersistenceFW::CAEData::IPersistentObjectInterface& record, List list) {
        LinkedRecords linked;
        accept((record.*list)(linked.records, linked.values));
        return linked;
    }
    // A walk that reads the values needs one per record: otherwise it raises, naming the
    // operation, before it has used either list.
    void requirePairs(const char* operation) const;

  private:
    static void accept(const ZORResult_19_0& result);
};

}  // namespace ZOR::KAM
