/*
 * Pairs a change number fixed at construction with a flag that can be altered later.
 */
#include "process/ProcessChangeEntry.h"

#include "binding/ExceptionRegistration.h"

namespace ZOR::KAM {

// Being const, m_changeNumber can only be given its value in this initializer list.
ProcessChangeEntry::ProcessChangeEntry(ZORIQuorvelServiceAccess* /*owner*/, ZORInt64 changeNumber,
                                       bool flag)
    : m_flag(flag), m_changeNumber(changeNumber) {}

ProcessChangeEntry::~ProcessChangeEntry() = default;

}  // namespace ZOR::KAM
