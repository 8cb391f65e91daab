// Every process type over the loaded library, one row per type: an object created through the
// manager that the object service gives for the type's name, one attribute of the type's own
// table set through its published interface (the host's stand-ins where the type holds other
// components' objects), then the object opened again by name, the value read back and its
// type name checked.
#include <ZOR/KAM/IKAMAssembleProcessInterface.h>
#include <ZOR/KAM/IKAMFrequencyResponseProcessInterface.h>
#include <ZOR/KAM/IKAMGenerateProcessInterface.h>
#include <ZOR/KAM/IKAMGlobalProcessDataInterface.h>
#include <ZOR/KAM/IKAMHLQSolverProcessInterface.h>
#include <ZOR/KAM/IKAMLinearStaticsProcessInterface.h>
#include <ZOR/KAM/IKAMModesProcessInterface.h>
#include <ZOR/KAM/IKAMProgressBarInterface.h>
#include <ZOR/KAM/IKAMResultControlsInterface.h>
#include <ZOR/KAM/IKAMTRXRecoverProcessInterface.h>
#include <ZOR/KAM/IKAMTRXSolveBucklingProcessInterface.h>
#include <ZOR/KAM/IKAMTRXSolveFrequencyResponseProcessInterface.h>
#include <ZOR/KAM/IKAMTRXSolveModesProcessInterface.h>
#include <ZOR/KAM/IKAMTRXSolveTransientResponseProcessInterface.h>
#include <ZOR/KAM/IKAMTransientResponseProcessInterface.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/ComponentLibraryFixture.h"
#include "platform/host/StandInObject.h"
#include "support/PfwArrays.h"

namespace ZOR::Test {
namespace {

using namespace ZOR::KAM;

// The library hands its UTF-8 out through a parameter; wrapping that in a return value lets the
// helpers and checks below use it inside an expression.
std::string utf8(const ZORUString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Values as text, to compare what was set with what is read back.
std::string text(bool v) {
    // A bool is arithmetic too, but a plain function wins over the template below when both match
    // exactly, so a flag reads as a word and not as 1 or 0.
    return v ? "true" : "false";
}
// The constraint keeps class types out of this overload. Integers come out exactly, even the
// largest unsigned 64-bit one, while a floating value is written with six decimals: 0.5 becomes
// 0.500000, and a difference smaller than that would not show in a comparison.
template <class T>
requires std::is_arithmetic_v<T> std::string text(T v) {
    return std::to_string(v);
}
std::string text(const ZORUString& v) {
    return utf8(v);
}
// A result: its code and its text with its parameters.
std::string text(const ZORResult_19_0& v) {
    // Code and text go in together, so a result that comes back with the right code but a changed
    // message or parameter still compares unequal.
    return std::to_string(v.getCode()) + " " + v.toString(0, 1);
}
// Another component's object: its name.
template <class I>
std::string text(const ZORSmartPointer<I>& v) {
    return v ? utf8(ZORSmartPointer<IKAMObjectInterface>(v)->getName()) : "null";
}
// The text overloads for the element types have to stand above this template: argument-dependent
// lookup does not search this test's namespace when the template is instantiated, so an overload
// added further down would not be found for the elements.
template <class Elements>
std::string textOfAll(const Elements& elements) {
    // The opening bracket alone has length 1, which is how the loop knows that no comma is due
    // yet. Wing and Flap give [Wing,Flap], and an empty list gives [].
    std::string out = "[";
    for (const auto& e : elements) out += (out.size() > 1 ? "," : "") + text(e);
    return out + "]";
}
template <class T>
std::string text(const ZORSequence<T>& v) {
    return textOfAll(v);
}
// Dynamic arrays pass through elementsOf first and then take the same form as sequences, so the
// two kinds of list can be compared as text.
template <class T>
std::string text(const ZORDynamicArray<T>& v) {
    return textOfAll(elementsOf(v));
}

using Container = ZORSmartPointer<PersistenceFW::CAEData::IContainerInterface>;

// A sequence of new stand-ins of interface I, one per name, in container.
template <class I>
ZORSequence<ZORSmartPointer<I>> standIns(const Container& container,
                                         std::initializer_list<const char16_t*> names) {
    // The order of the names is kept, and the text of the list shows it, so a row built from this
    // also checks that the attribute keeps its order.
    ZORSequence<ZORSmartPointer<I>> out;
    for (const char16_t* name : names) out.append(Host::StandIn<I>::create(name, container));
    return out;
}

// One type: its name, and the attribute its row sets. set answers the value it wrote, which
// it keeps (and with it the stand-ins the value holds) as long as the answer lives.
struct TypeRow {
    using Written = std::function<std::string()>;
    // The name stands without its Process:: prefix, which the test adds. Only the pointer is
    // stored, so it must point at text that lives as long as the static table, such as a literal.
    const char* type;
    // The attribute is written before this returns; the answer only gives the text to compare
    // with. The caller has to keep the answer until it has read the value back.
    std::function<Written(const ZORIService& object, const Container& model)> set;
    // This must give its text in the same form as Written does, since the test compares the two as
    // plain strings.
    std::function<std::string(const ZORIService& object)> get;
};

// A row over the attribute with the operations set and get of interface I, set to the value
// that make gives for the model.
template <class I, class Set, class Get, class Make>
TypeRow row(const char* type, Set set, Get get, Make make) {
    // Both functions capture by copy, because the row outlives this call in the static table and
    // the arguments do not.
    return {type,
            [=](const ZORIService& object, const Container& model) {
                const auto value = make(model);
                (ZORSmartPointer<I>(object).get()->*set)(value);
                return TypeRow::Written([value] { return text(value); });
            },
            [=](const ZORIService& object) {
                // The overload of text follows from what the getter returns, so setter and getter
                // have to use types that come out in the same form.
                return text((ZORSmartPointer<I>(object).get()->*get)());
            }};
}

// A row whose set and get are written out: set answers the text of what it wrote.
template <class I, class Set, class Get>
TypeRow rowBy(const char* type, Set set, Get get) {
    return {type,
            [=](const ZORIService& object, const Container&) {
                // The initializer in the capture runs as the closure is made, so the attribute is
                // written right here and not when the answer is called later. The temporary smart
                // pointer lasts until set has returned, which keeps the reference valid during the
                // call but no longer.
                return TypeRow::Written(
                    [written = set(*ZORSmartPointer<I>(object).get())] { return written; });
            },
            [=](const ZORIService& object) { return get(*ZORSmartPointer<I>(object).get()); }};
}

// The part-load table of a TRX solve, two rows, through its two operations.
template <class I>
TypeRow partLoadRow(const char* type) {
    // The interface is given explicitly and needs both setPartLoads and getPartLoads with the same
    // four columns. The text joins these columns in one fixed order on both sides.
    return rowBy<I>(
        type,
        [](I& o) {
            // The four lists are parallel columns: the first table row is 0.5, 11, Wing, 1 and the
            // second is 2.0, 12, Flap, 2. The values differ between columns and rows, so a swapped
            // column or a changed order shows in the text.
            const auto scales = arrayOf<ZORReal64>({0.5, 2.0});
            const auto ids = arrayOf<ZORInt64>({11, 12});
            ZORSequence<ZORUString> names;
            names.append(u"Wing");
            names.append(u"Flap");
            const auto subcases = arrayOf<ZORUInt64>({1, 2});
            o.setPartLoads(scales, ids, names, subcases);
            // The brackets keep the columns apart: [0.500000,2.000000][11,12][Wing,Flap][1,2].
            return text(scales) + text(ids) + text(names) + text(subcases);
        },
        [](I& o) {
            // All four lists start empty and are filled by the one call below, so a column that
            // the object leaves out reads as [] and fails the comparison.
            ZORDynamicArray<ZORReal64> scales;
            ZORDynamicArray<ZORInt64> ids;
            ZORSequence<ZORUString> names;
            ZORDynamicArray<ZORUInt64> subcases;
            o.getPartLoads(scales, ids, names, subcases);
            return text(scales) + text(ids) + text(names) + text(subcases);
        });
}

const std::vector<TypeRow>& typeRows() {
    using Assemble = IKAMAssembleProcessInterface;
    using LinearStatics = IKAMLinearStaticsProcessInterface;
    using HLQSolver = IKAMHLQSolverProcessInterface;
    using TRXLinearStatics = IKAMTRXSolveLinearStaticsProcessInterface;
    using TRXModes = IKAMTRXSolveModesProcessInterface;
    using TRXBuckling = IKAMTRXSolveBucklingProcessInterface;
    using TRXFrequencyResponse = IKAMTRXSolveFrequencyResponseProcessInterface;
    using TRXTransientResponse = IKAMTRXSolveTransientResponseProcessInterface;
    using ResultControls = IKAMResultControlsInterface;
    using GlobalProcessData = IKAMGlobalProcessDataInterface;
    using Generate = IKAMGenerateProcessInterface;
    using FrequencyResponse = IKAMFrequencyResponseProcessInterface;
    using Modes = IKAMModesProcessInterface;
    using TRXRecover = IKAMTRXRecoverProcessInterface;
    using TransientResponse = IKAMTransientResponseProcessInterface;
    using Object = ZORSmartPointer<IKAMObjectInterface>;
    // The table is built once, on the first call. Building it creates no component objects, as the
    // functions in a row run only when the test calls them, and the table itself holds nothing
    // from the library or a model that could keep either alive.
    static const std::vector<TypeRow> rows = {
        row<Assemble>("AssembleProcess", &Assemble::setLoadEvents, &Assemble::getLoadEvents,
                      [](const Container& m) {
                          // A row of this kind passes only if both objects come back in the order
                          // given, as [Gravity,Pressure].
                          return standIns<IKAMLoadEventInterface>(m, {u"Gravity", u"Pressure"});
                      }),
        row<LinearStatics>("LinearStaticsProcess", &LinearStatics::setInPartGlueReps,
                           &LinearStatics::getInPartGlueReps,
                           [](const Container& m) {
                               return standIns<IKAMGlueRepInterface>(m, {u"Spar", u"Rib"});
                           }),
        row<HLQSolver>("HLQSolverProcess", &HLQSolver::setRunMe, &HLQSolver::getRunMe,
                       [](const Container&) { return true; }),
        partLoadRow<TRXLinearStatics>("TRXSolveLinearStaticsProcess"),
        partLoadRow<TRXModes>("TRXSolveModesProcess"),
        row<TRXBuckling>("TRXSolveBucklingProcess", &TRXBuckling::setMethodID,
                         &TRXBuckling::getMethodID, [](const Container&) { return ZORInt64{41}; }),
        row<TRXFrequencyResponse>("TRXSolveFrequencyResponseProcess",
                                  &TRXFrequencyResponse::setPreStiffDatabaseNames,
                                  &TRXFrequencyResponse::getPreStiffDatabaseNames,
                                  [](const Container&) {
                                      ZORSequence<ZORUString> names;
                                      names.append(u"PreStiff1");
                                      names.append(u"PreStiff2");
                                      return names;
                                  }),
        row<TRXTransientResponse>("TRXSolveTransientResponseProcess",
                                  &TRXTransientResponse::setSolutionTimeStepsID,
                                  &TRXTransientResponse::getSolutionTimeStepsID,
                                  [](const Container&) { return ZORInt64{7}; }),
        rowBy<ResultControls>(
            "ResultControls",
            [](ResultControls& o) {
                // The names are added one at a time, so there is no whole value to turn into text,
                // and the expected text is written out by hand in the form that textOfAll gives.
                // It also requires that the list was empty before: an entry already there would
                // show as an extra name.
                o.addToMapTrxNames(u"Wing");
                o.addToMapTrxNames(u"Flap");
                return std::string("[Wing,Flap]");
            },
            [](ResultControls& o) { return text(o.getMapTrxNames()); }),
        rowBy<GlobalProcessData>(
            "GlobalProcessData",
            [](GlobalProcessData& o) {
                ZORResult_19_0 status(17, "Solver stopped");
                // The parameter is added before the result is handed over, so the text read back
                // has to contain it as well as code 17 and the message.
                status.addParam("at step 3");
                o.setSerializedPreviousRunStatus(status);
                return text(status);
            },
            [](GlobalProcessData& o) { return text(o.getSerializedPreviousRunStatus()); }),
        row<Generate>("GenerateProcess", &Generate::setCompPartRep, &Generate::getCompPartRep,
                      [](const Container& m) {
                          return Host::StandIn<IKAMComputationalPartRepInterface>::create(u"Wing",
                                                                                          m);
                      }),
        row<FrequencyResponse>("FrequencyResponseProcess", &FrequencyResponse::setPreStiffLoadID,
                               &FrequencyResponse::getPreStiffLoadID,
                               [](const Container&) { return ZORUInt64{UINT64_MAX}; }),
        row<Modes>(
            "ModesProcess", &Modes::setInPartGlueReps, &Modes::getInPartGlueReps,
            [](const Container& m) { return standIns<IKAMGlueRepInterface>(m, {u"Flange"}); }),
        row<TRXRecover>(
            "TRXRecoverProcess", &TRXRecover::setCompReps, &TRXRecover::getCompReps,
            [](const Container& m) {
                ZORSequence<Object> reps;
                reps.append(Object(Host::StandIn<IKAMInstanceInterface>::create(u"LeftWing", m)));
                reps.append(
                    Object(Host::StandIn<IKAMCompRepRepositoryInterface>::create(u"Reps", m)));
                return reps;
            }),
        row<TransientResponse>("TransientResponseProcess", &TransientResponse::setDynamicLoadCaseID,
                               &TransientResponse::getDynamicLoadCaseID,
                               [](const Container&) { return ZORInt64{-42}; }),
        row<IKAMProgressBarInterface>("ProgressBar", &IKAMProgressBarInterface::setProcessNameCodes,
                                      &IKAMProgressBarInterface::getProcessNameCodes,
                                      [](const Container&) {
                                          // The values are deliberately out of order, so a list
                                          // that came back sorted would read [1,3,4] and fail
                                          // against [3,1,4].
                                          return arrayOf<ZORInt64>({3, 1, 4});
                                      }),
    };
    return rows;
}

TEST_F(ComponentLibraryTest, EveryTypeIsMadeByItsManagerSetOpenedByNameAndReadBack) {
    const ObjectService service = start();
    for (const TypeRow& r : typeRows()) {
        SCOPED_TRACE(r.type);
        // The full name, such as Process::AssembleProcess, serves twice: to ask for the manager
        // and, at the end, to check what the opened object says of its type.
        const std::string typeName = std::string("Process::") + r.type;
        const ZORSmartPointer<IKAMObjectManagerInterface> manager(
            service->getManager(ZORUString::fromUTF8(typeName)));
        // A missing manager ends the whole test and not just this row, since the next steps call
        // through the pointer. The trace above names the type in the failure.
        ASSERT_TRUE(manager);
        // All rows share one model, so each object gets a name of its own, such as
        // MadeAssembleProcess, and opening by name cannot pick up the object of an earlier row.
        const ZORUString name = ZORUString::fromUTF8(std::string("Made") + r.type);
        const ZORSmartPointer<IKAMObjectInterface> made = manager->createObject(name, host.model);
        ASSERT_TRUE(made);
        const TypeRow::Written written = r.set(made, Container(host.model));

        // The object is looked up again through the manager while the first pointer is still held,
        // so this checks the lookup by name within the model, not a reload after everything was
        // released.
        const ZORSmartPointer<IKAMObjectInterface> opened = manager->openObject(name, host.model);
        ASSERT_TRUE(opened);
        EXPECT_EQ(r.get(opened), written());
        EXPECT_EQ(utf8(opened->getTypeName()), typeName);
    }
}

}  // namespace
}  // namespace ZOR::Test
