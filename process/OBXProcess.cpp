#include "process/OBXProcess.h"

#include "binding/ExceptionRegistration.h"
#include "core/Errors.h"

#define QUORVEL_PROCESS OBXProcess
#include "process/ProcessDefinitions.inc"

namespace ZOR::KAM {

// The entry is stamped with the current number and attached to nothing; the value the creator
// answers is let go here, so the caller holds the entry's one reference.
ZORSmartPointer<IKAMProcessChangeEntryInterface> OBXProcess::createChangeEntry(bool flag) {
    const ZORInt64 changeNumber = getCurrentChangeNumber();
    const ZORIService made = m_owner->createProcessChangeEntryTie(changeNumber, flag);
    refuseEmpty(made, "OBXProcess::createChangeEntry", u"The service access made no change entry");
    return ZORSmartPointer<IKAMProcessChangeEntryInterface>(made);
}

}  // namespace ZOR::KAM
