// The tables other components call by position: the two service-access interfaces with the
// typed creators, the type provider, the service information and the aggregation support;
// and the order of a tie's views. The expected orders are written out here from the
// interface definitions, never read from the headers. (The process and manager interfaces
// have theirs with the interface and process tests.)
#include <ZOR/KAM/IKAMAssembleProcessInterface.h>
#include <ZOR/ZORServiceAggregates_19_0.h>

#include <type_traits>

#include "component/ChangeEntryTie.h"
#include "component/ComponentFixture.h"
#include "component/ObjectServiceTie.h"
#include "core/KAMObjectService.h"
#include "interfaces/VtableSlots.h"

using namespace ZOR;
using namespace ZOR::KAM;
using namespace ZOR::Test;

namespace {

// Each operation at the next slot from `first` on; `total` slots in all.
void expectRun(const char* what, const std::vector<Op>& ops, Slot first, Slot total) {
    SCOPED_TRACE(what);
    Slot next = first;
    for (const Op& o : ops) EXPECT_EQ(o.slot, next++) << o.name;
    EXPECT_EQ(next, total);
}

using Lookup1 = ZORIService(const std::string&, ZORResult_19_0&);
using Lookup2 = ZORIService(const std::string&, const std::string&, ZORResult_19_0&);
using Lookup3 = ZORIService(const std::string&, const std::string&);
#define ACCESS_OPERATIONS(S)                                                                    \
    OVERLOAD(S, getService, Lookup1), OVERLOAD(S, getService, Lookup2),                         \
        OVERLOAD(S, getService, Lookup3), OP(S, getZORIService), OP(S, getZORIServiceProvider), \
        OP(S, getZORIServicePublisher), OP(S, getZORIServiceFactory), OP(S, getFactoryAccess),  \
        OP(S, getImplementation), OP(S, addNewProvider), OP(S, compareReferenceCount),          \
        OP(S, trackObject)

TEST(ServiceAccessInterfaces, TheFrameworksAccessHasTwelveOperationsThenItsDestructor) {
    // The destructor takes two slots here (the complete and the deleting one).
    expectRun("ZORIServiceAccess", {ACCESS_OPERATIONS(ZORIServiceAccess)}, 5, 17);
    EXPECT_EQ(slotCount<ZORIServiceAccess>(), 19);
    EXPECT_TRUE(std::has_virtual_destructor_v<ZORIServiceAccess>);
}

TEST(ServiceAccessInterfaces, TheComponentsAccessAddsTheContextAndTheCreatorsInTypeOrder) {
    using Q = ZORIQuorvelServiceAccess;
    std::vector<Op> ops = {ACCESS_OPERATIONS(Q), OP(Q, setAggregationContext)};
    const std::vector<Op> creators = {
#define PAIR(X) OP(Q, create##X##ManagerTie), OP(Q, create##X##Tie)
        PAIR(AssembleProcess),
        PAIR(FrequencyResponseProcess),
        PAIR(GenerateProcess),
        PAIR(GlobalProcessData),
        PAIR(LinearStaticsProcess),
        PAIR(HLQSolverProcess),
        PAIR(ModesProcess),
        PAIR(TRXRecoverProcess),
        PAIR(TRXSolveBucklingProcess),
        PAIR(TRXSolveFrequencyResponseProcess),
        PAIR(TRXSolveLinearStaticsProcess),
        PAIR(TRXSolveModesProcess),
        PAIR(TRXSolveTransientResponseProcess),
        PAIR(ProgressBar),
        PAIR(ResultControls),
        PAIR(TransientResponseProcess),
#undef PAIR
    };
    ops.insert(ops.end(), creators.begin(), creators.end());
    ops.push_back(OP(Q, createProcessChangeEntryTie));
    expectRun("ZORIQuorvelServiceAccess", ops, 5, 51);
    EXPECT_EQ(slotCount<Q>(), 51) << "no destructor after the change-entry creator";
    EXPECT_FALSE(std::has_virtual_destructor_v<Q>);
}

TEST(FrameworkInterfaces, TypeProviderServiceInformationAndAggregationSupport) {
    using I = ZORIServiceInfoInterface;
    expectRun("ZORITypeProviderInterface", {OP(ZORITypeProviderInterface, getTypeCodes)}, 5, 6);
    EXPECT_EQ(slotCount<ZORITypeProviderInterface>(), 6);
    expectRun("ZORIServiceInfoInterface",
              {OP(I, getServiceInfo), OP(I, getMajorVersion), OP(I, getMinorVersion),
               OP(I, getBuildNumber), OP(I, getKernelMajorVersion), OP(I, getKernelMinorVersion),
               OP(I, getBuildDate), OP(I, getBuildTime), OP(I, getPlatform), OP(I, getName)},
              5, 15);
    EXPECT_EQ(slotCount<I>(), 15);
    // The destructor's two slots come first, then the two callbacks.
    using G = ZORServiceAggregates_19_0;
    expectRun("ZORServiceAggregates_19_0", {OP(G, createAggregate), OP(G, reportAggregationError)},
              7, 9);
    EXPECT_EQ(slotCount<G>(), 9);
    EXPECT_TRUE(std::has_virtual_destructor_v<G>);
}

TEST(TieKinds, OnlyProcessTiesCarryTheAggregationSupport) {
    EXPECT_TRUE((std::is_base_of_v<ZORServiceAggregates_19_0, AssembleProcessTie>));
    EXPECT_TRUE((std::is_base_of_v<ZORServiceAggregates_19_0, ProgressBarTie>));
    EXPECT_FALSE((std::is_base_of_v<ZORServiceAggregates_19_0, AssembleProcessManagerTie>));
    EXPECT_FALSE(
        (std::is_base_of_v<ZORServiceAggregates_19_0, ObjectServiceTie<KAMObjectService>>));
    EXPECT_FALSE((std::is_base_of_v<ZORServiceAggregates_19_0, ProcessChangeEntryTie>));
}

// Where each of the views stands within the tie, in the order given: the first at its start,
// each further one behind the one before.
template <class... Views, class Tie>
std::vector<std::ptrdiff_t> expectViewsInOrder(Tie* tie) {
    const std::vector<std::ptrdiff_t> offsets = {
        (static_cast<const char*>(static_cast<const void*>(static_cast<Views*>(tie))) -
         static_cast<const char*>(static_cast<const void*>(tie)))...};
    EXPECT_EQ(offsets[0], 0) << "the component's service access starts the tie";
    for (std::size_t i = 1; i < offsets.size(); ++i)
        EXPECT_LT(offsets[i - 1], offsets[i]) << "view " << i;
    return offsets;
}

class TieViews : public ComponentFixture {};

TEST_F(TieViews, AProcessTiesViewsStandInBindingOrder) {
    const ZORIService made =
        accessOf(managerTie)
            ->createAssembleProcessTie(ZORSmartPointer<IKAMObjectManagerInterface>(manager),
                                       pfw.record(u"Wing"), 0);
    auto* tie = static_cast<AssembleProcessTie*>(accessOf(made));
    const auto offsets =
        expectViewsInOrder<ZORIQuorvelServiceAccess, ZORIServiceAccess,
                           ZORIWeakReferenceSupportInterface, ZORServiceAggregates_19_0,
                           ZORITypeProviderInterface, IKAMAssembleProcessInterface,
                           ZORIServiceInfoInterface>(tie);
    // One view for the whole object chain.
    const auto chain = expectViewsInOrder<ZORIQuorvelServiceAccess, IKAMDependenciesInterface>(tie);
    EXPECT_EQ(chain[1], offsets[5]);
}

TEST_F(TieViews, AManagerTiesViewsStandInBindingOrder) {
    auto* tie = static_cast<AssembleProcessManagerTie*>(accessOf(managerTie));
    const auto offsets =
        expectViewsInOrder<ZORIQuorvelServiceAccess, ZORIServiceAccess,
                           ZORIWeakReferenceSupportInterface, ZORITypeProviderInterface,
                           IKAMAssembleProcessManagerInterface, ZORIServiceInfoInterface>(tie);
    const auto chain =
        expectViewsInOrder<ZORIQuorvelServiceAccess, IKAMExtensionObjectManagerInterface>(tie);
    EXPECT_EQ(chain[1], offsets[4]);
}

}  // namespace
