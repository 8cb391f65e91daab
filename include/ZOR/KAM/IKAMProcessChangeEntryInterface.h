// The change entry that process objects make: a change number and one flag kept for the
// client, which the component never reads.
#pragma once

#include <ZOR/KAM/IKAMChangeEntryInterface.h>

namespace ZOR::KAM {

struct IKAMProcessChangeEntryInterface : IKAMChangeEntryInterface {
    virtual void setFlag(bool flag) = 0;
    virtual bool getFlag() = 0;

  protected:
    ~IKAMProcessChangeEntryInterface() = default;
};

}  // namespace ZOR::KAM
