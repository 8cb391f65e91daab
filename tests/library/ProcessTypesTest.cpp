// Every process type over the loaded library, one row per type: an object created through the
// manager that the object service gives for the type's name, one attribute of the type's own
// table set through its published interface (the host's stand-ins where the type holds other
// components' objects), then the object opened again by name, the value read back and its
// type name checked.
#include <ZOR/KAM/IKAMAssembleProcessInterface.h>
#include <ZOR/KAM/IKAMHLQSolverProcessInterface.h>
#include <ZOR/KAM/IKAMLinearStaticsProcessInterface.h>

#include <functional>
#include <string>
#include <vector>

#include "library/ComponentLibraryFixture.h"
#include "platform/host/StandInObject.h"
#include "support/PfwArrays.h"

namespace ZOR::Test {
namespace {

using namespace ZOR::KAM;

std::string utf8(const ZORUString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Values as text, to compare what was set with what is read back.
std::string text(bool v) {
    return v ? "true" : "false";
}
template <class T>
requires std::is_arithmetic_v<T> std::string text(T v) {
    return std::to_string(v);
}
// Another component's object: its name.
template <class I>
std::string text(const ZORSmartPointer<I>& v) {
    return v ? utf8(ZORSmartPointer<IKAMObjectInterface>(v)->getName()) : "null";
}
template <class Elements>
std::string textOfAll(const Elements& elements) {
    std::string out = "[";
    for (const auto& e : elements) out += (out.size() > 1 ? "," : "") + text(e);
    return out + "]";
}
template <class T>
std::string text(const ZORSequence<T>& v) {
    return textOfAll(v);
}
template <class T>
std::string text(const ZORDynamicArray<T>& v) {
    return textOfAll(elementsOf(v));
}

using Container = ZORSmartPointer<PersistenceFW::CAEData::IContainerInterface>;

// A sequence of new stand-ins of interface I, one per name, in container.
template <class I>
ZORSequence<ZORSmartPointer<I>> standIns(const Container& container,
                                         std::initializer_list<const char16_t*> names) {
    ZORSequence<ZORSmartPointer<I>> out;
    for (const char16_t* name : names) out.append(Host::StandIn<I>::create(name, container));
    return out;
}

// One type: its name, and the attribute its row sets. set answers the value it wrote, which
// it keeps (and with it the stand-ins the value holds) as long as the answer lives.
struct TypeRow {
    using Written = std::function<std::string()>;
    const char* type;
    std::function<Written(const ZORIService& object, const Container& model)> set;
    std::function<std::string(const ZORIService& object)> get;
};

// A row over the attribute with the operations set and get of interface I, set to the value
// that make gives for the model.
template <class I, class Set, class Get, class Make>
TypeRow row(const char* type, Set set, Get get, Make make) {
    return {type,
            [=](const ZORIService& object, const Container& model) {
                const auto value = make(model);
                (ZORSmartPointer<I>(object).get()->*set)(value);
                return TypeRow::Written([value] { return text(value); });
            },
            [=](const ZORIService& object) {
                return text((ZORSmartPointer<I>(object).get()->*get)());
            }};
}

const std::vector<TypeRow>& typeRows() {
    using Assemble = IKAMAssembleProcessInterface;
    using LinearStatics = IKAMLinearStaticsProcessInterface;
    using HLQSolver = IKAMHLQSolverProcessInterface;
    static const std::vector<TypeRow> rows = {
        row<Assemble>("AssembleProcess", &Assemble::setLoadEvents, &Assemble::getLoadEvents,
                      [](const Container& m) {
                          return standIns<IKAMLoadEventInterface>(m, {u"Gravity", u"Pressure"});
                      }),
        row<LinearStatics>("LinearStaticsProcess", &LinearStatics::setInPartGlueReps,
                           &LinearStatics::getInPartGlueReps,
                           [](const Container& m) {
                               return standIns<IKAMGlueRepInterface>(m, {u"Spar", u"Rib"});
                           }),
        row<HLQSolver>("HLQSolverProcess", &HLQSolver::setRunMe, &HLQSolver::getRunMe,
                       [](const Container&) { return true; }),
    };
    return rows;
}

TEST_F(ComponentLibraryTest, EveryTypeIsMadeByItsManagerSetOpenedByNameAndReadBack) {
    const ObjectService service = start();
    for (const TypeRow& r : typeRows()) {
        SCOPED_TRACE(r.type);
        const std::string typeName = std::string("Process::") + r.type;
        const ZORSmartPointer<IKAMObjectManagerInterface> manager(
            service->getManager(ZORUString::fromUTF8(typeName)));
        ASSERT_TRUE(manager);
        const ZORUString name = ZORUString::fromUTF8(std::string("Made") + r.type);
        const ZORSmartPointer<IKAMObjectInterface> made = manager->createObject(name, host.model);
        ASSERT_TRUE(made);
        const TypeRow::Written written = r.set(made, Container(host.model));

        const ZORSmartPointer<IKAMObjectInterface> opened = manager->openObject(name, host.model);
        ASSERT_TRUE(opened);
        EXPECT_EQ(r.get(opened), written());
        EXPECT_EQ(utf8(opened->getTypeName()), typeName);
    }
}

}  // namespace
}  // namespace ZOR::Test
