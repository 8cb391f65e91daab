// The tie of one change entry: ChangeEntryTie<E>, for E the process model's change entry
// (published as ProcessChangeEntryTie). Its views, in order: the component's service access
// (QuorvelCommon), the type provider, the change-entry chain headed by
// IKAMProcessChangeEntryInterface, the service information. It owns one E made with a change
// number and a flag.
#pragma once

#include <ZOR/KAM/IKAMProcessChangeEntryInterface.h>

#include "component/TieCore.h"
#include "process/ProcessChangeEntry.h"

namespace ZOR::KAM {

template <class Tie>
class ChangeEntryForwarders : public ForwardingView<Tie, IKAMProcessChangeEntryInterface> {
  public:
    static bool answers(const ZORUUID& iid) {
        return iid == InterfaceIdentity<IKAMChangeEntryInterface>::uuid ||
               iid == InterfaceIdentity<IKAMProcessChangeEntryInterface>::uuid;
    }
    QUORVEL_FORWARD(ZORInt64, getChangeNumber, (), ())
    QUORVEL_FORWARD(void, setFlag, (bool flag), (flag))
    QUORVEL_FORWARD(bool, getFlag, (), ())

  protected:
    ~ChangeEntryForwarders() = default;
};

template <class E>
class ChangeEntryTie final
    : public TieCore<E, TypeProviderView, ChangeEntryForwarders<ChangeEntryTie<E>>,
                     ServiceInfoView> {
    using Core =
        TieCore<E, TypeProviderView, ChangeEntryForwarders<ChangeEntryTie<E>>, ServiceInfoView>;

  public:
    ChangeEntryTie(ZORIFactoryAccess* access, ZORInt64 changeNumber, bool flag)
        : Core(access, false) {
        this->build(changeNumber, flag);
    }
    ~ChangeEntryTie() override { this->tearDown(); }
};

QUORVEL_SERVICE_NAME(ProcessChangeEntry)
using ProcessChangeEntryTie = ChangeEntryTie<ProcessChangeEntry>;

}  // namespace ZOR::KAM
