// The KAMObject whose data live in named, typed attributes of a dynamic persistent record.
// It keeps the record's dynamic view beside the record; every attribute, name, blob and
// dump operation goes through that view. The view is there from the end of construction
// until the release events of the tie take it away; without it, the naming operations
// answer their empty values or do nothing.
#pragma once

#include <ZOR/KAM/KAMPlainInterfaces.h>

#include "core/KAMObject.h"

namespace ZOR::KAM {

class KAMDynamicObject : public KAMObject {
  public:
    // The record must offer IPersistentObjectInterface; the KAMObject part is built over
    // that view (with mode and attachProxy) before the dynamic view is stored.
    KAMDynamicObject(ZORIQuorvelServiceAccess* owner,
                     const ZORSmartPointer<IKAMObjectManagerInterface>& manager,
                     const DynamicRecord& record, ZORInt32 mode, bool attachProxy);
    ~KAMDynamicObject() override;

    // Names and display paths. None of them writes a trace line.
    // The record's name; empty without a view or when the read fails. Never raises.
    ZORUString getName();
    // The name, "_", GUID part 1 and "_", GUID part 2, in lower-case hexadecimal.
    ZORUString getUniqueName();
    void setName(const ZORUString& name);
    void setTimeStamp(ZORUInt64 timeStamp);
    // "//" and the "type:name" segments from the top-most ancestor down to the object,
    // joined by "/". Ancestors named "Root Assembly" add no segment.
    ZORUString getDisplayName();
    // The instance's display path and the segments from the record the instance shows down
    // to this object.
    ZORUString getDisplayNameRelativeTo(const ZORSmartPointer<IKAMInstanceInterface>& instance);
};

}  // namespace ZOR::KAM
