// The sixteen process types' published interfaces: each object interface on its base, each
// manager interface with its typed create, wrap and open, and the names and UUIDs by which
// the framework knows them. The expectations are written out here, not read from the
// headers.
#include <ZOR/KAM/IKAMAssembleProcessManagerInterface.h>
#include <ZOR/KAM/IKAMFrequencyResponseProcessManagerInterface.h>
#include <ZOR/KAM/IKAMGenerateProcessManagerInterface.h>
#include <ZOR/KAM/IKAMGlobalProcessDataManagerInterface.h>
#include <ZOR/KAM/IKAMHLQSolverProcessManagerInterface.h>
#include <ZOR/KAM/IKAMLinearStaticsProcessManagerInterface.h>
#include <ZOR/KAM/IKAMModesProcessManagerInterface.h>
#include <ZOR/KAM/IKAMProgressBarManagerInterface.h>
#include <ZOR/KAM/IKAMResultControlsManagerInterface.h>
#include <ZOR/KAM/IKAMTRXRecoverProcessManagerInterface.h>
#include <ZOR/KAM/IKAMTRXSolveBucklingProcessManagerInterface.h>
#include <ZOR/KAM/IKAMTRXSolveFrequencyResponseProcessManagerInterface.h>
#include <ZOR/KAM/IKAMTRXSolveLinearStaticsProcessManagerInterface.h>
#include <ZOR/KAM/IKAMTRXSolveModesProcessManagerInterface.h>
#include <ZOR/KAM/IKAMTRXSolveTransientResponseProcessManagerInterface.h>
#include <ZOR/KAM/IKAMTransientResponseProcessManagerInterface.h>
#include <gtest/gtest.h>

#include <string>

#include "interfaces/VtableSlots.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

// The macro is defined just before ProcessTypes.def is included and undefined after it, so each
// test here turns the same list into different checks. This one uses the first two columns; a
// process type added to the list is covered without touching the test.
TEST(ProcessInterfaces, EachObjectInterfaceIsOneVtablePointerOnItsBase) {
#define PROCESS_TYPE(T, BASE, OBJECT, MANAGER) expectShape<IKAM##T##Interface, BASE>(#T);
#include "interfaces/ProcessTypes.def"
#undef PROCESS_TYPE
}

// Equal slot counts mean that the interface neither adds an operation nor gains a virtual
// destructor: both end after slot 124.
TEST(ProcessInterfaces, TheSolverProcessAddsNothingToTheProcessBase) {
    EXPECT_EQ(slotCount<IKAMHLQSolverProcessInterface>(), slotCount<IKAMOBXProcessInterface>());
}

// IKAMObjectManagerInterface ends at 5 + 3 + 11 = 19 slots, so create, wrap and open must stand at
// 19, 20 and 21. The operation names are pasted from the type name, so a manager whose operations
// are named differently does not compile here.
TEST(ProcessInterfaces, EachManagerInterfaceAddsCreateWrapOpenInThisOrder) {
#define PROCESS_TYPE(T, BASE, OBJECT, MANAGER)                                             \
    expectShape<IKAM##T##ManagerInterface, IKAMObjectManagerInterface>(#T "Manager");      \
    expectLayout(layout<IKAM##T##ManagerInterface, IKAMObjectManagerInterface>(            \
        "IKAM" #T "ManagerInterface", 3,                                                   \
        {OP(IKAM##T##ManagerInterface, create##T), OP(IKAM##T##ManagerInterface, wrap##T), \
         OP(IKAM##T##ManagerInterface, open##T)}));
#include "interfaces/ProcessTypes.def"
#undef PROCESS_TYPE
}

// Object and manager are separate interfaces with separate UUIDs, so both columns are checked. The
// manager's name must be the object's name with Manager appended.
TEST(ProcessInterfaces, NamesAndUuidsAreTheFixedConstants) {
#define PROCESS_TYPE(T, BASE, OBJECT, MANAGER)                                                  \
    EXPECT_EQ(InterfaceIdentity<IKAM##T##Interface>::name, "ZOR.KAM.IKAM" #T);                  \
    EXPECT_EQ(InterfaceIdentity<IKAM##T##Interface>::uuid.toString(), OBJECT) << #T;            \
    EXPECT_EQ(InterfaceIdentity<IKAM##T##ManagerInterface>::name, "ZOR.KAM.IKAM" #T "Manager"); \
    EXPECT_EQ(InterfaceIdentity<IKAM##T##ManagerInterface>::uuid.toString(), MANAGER) << #T;
#include "interfaces/ProcessTypes.def"
#undef PROCESS_TYPE
}

}  // namespace
