#include "process/OBXProcess.h"

#include "binding/ExceptionRegistration.h"
#include "core/Errors.h"

#define QUORVEL_PROCESS OBXProcess
#include "process/ProcessDefinitions.inc"

namespace ZOR::KAM {

ZORSmartPointer<IKAMProcessChangeEntryInterface> OBXProcess::createChangeEntry(bool) {
    throwUserError(u"OBXProcess::createChangeEntry is not available yet");
}

}  // namespace ZOR::KAM
