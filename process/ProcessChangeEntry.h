// The change entry that process objects make: the dependency manager's change number at the
// moment it was made, which never changes, and one flag that the component keeps for the
// client and never reads. It has no record, manager or name; its tie owns it.
#pragma once

#include <ZOR/KAM/ZORIQuorvelServiceAccess.h>
#include <ZOR/ZORTypes.h>

namespace ZOR::KAM {

class ProcessChangeEntry {
  public:
    // The owner (the tie) is not kept.
    ProcessChangeEntry(ZORIQuorvelServiceAccess* owner, ZORInt64 changeNumber, bool flag);
    ProcessChangeEntry(const ProcessChangeEntry&) = delete;
    ProcessChangeEntry& operator=(const ProcessChangeEntry&) = delete;
    virtual ~ProcessChangeEntry();

    ZORInt64 getChangeNumber() const { return m_changeNumber; }
    void setFlag(bool flag) { m_flag = flag; }
    bool getFlag() const { return m_flag; }

  private:
    bool m_flag;
    const ZORInt64 m_changeNumber;
};

}  // namespace ZOR::KAM
