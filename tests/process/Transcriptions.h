// The process types as the tests read them, written out apart from the component's tables:
// for each published interface, the interface it extends, the number of operations it adds,
// and its transcription <Type>Rows.def, whose words are, in interface order:
//
//   ROW(Stem, Key, Kind, Flag, Basic or WithAddTo)
//       an attribute under one key: set<Stem>, get<Stem>, isSet<Stem>, unset<Stem>, and
//       addTo<Stem> after them for WithAddTo;
//   PACKED(Stem, TextKey, OffsetsKey, LengthsKey, Flag, Basic or WithAddTo)
//       a list of strings stored under three keys and one flag, with the same operations;
//   OPERATION(Name, Signature)
//       an operation written by hand, at its place, with its result and parameter types as
//       a function type; the row check leaves it to the type's own tests, the slot check
//       counts it, and an interface that declares it otherwise does not compile.
//
// A transcription is visited (own: its rows; all: its bases' rows first, then its own) by a
// visitor that offers
//   template <class Kind> row(stem, key, flag, &I::set, &I::get, &I::isSet, &I::unset, addTo)
//   operation(name, &I::Name)
// where addTo is &I::addTo<Stem> for WithAddTo, and for Basic a NoAddTo that tells whether
// the interface declares an addTo<Stem> all the same.
//
// To add a type: write tests/process/<Type>Rows.def, add its TRANSCRIPTION block below, and
// list it in QUORVEL_TRANSCRIBED_TYPES.
#pragma once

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

#include <cstddef>
#include <map>
#include <string>

#include "KindProbes.h"
#include "component/ManagerTie.h"

namespace ZOR::Test {

// A Basic row: whether the interface declares an addTo of the row's stem nonetheless.
struct NoAddTo {
    bool declared;
};

template <class I>
struct Transcription;

// The transcriptions name the element interfaces as the object model does.
using namespace ::ZOR::KAM;

// The root of the chains of the process interfaces; its operations are no row's.
template <>
struct Transcription<IKAMDynamicObjectInterface> {
    template <class V>
    static void all(V&) {}
};

#define TRANSCRIBED_ADD_TO_WithAddTo(I, Name) &I::Name
#define TRANSCRIBED_ADD_TO_Basic(I, Name) \
    NoAddTo {                             \
        []<class J>(J*) {                 \
            return requires {             \
                &J::Name;                 \
            };                            \
        }(static_cast<I*>(nullptr))       \
    }
#define ROW(Stem, Key, K, Flag, Ops)                                                    \
    v.template row<Kind::K>(#Stem, ZORUString(Key), Flag, &I::set##Stem, &I::get##Stem, \
                            &I::isSet##Stem, &I::unset##Stem,                           \
                            TRANSCRIBED_ADD_TO_##Ops(I, addTo##Stem));
#define PACKED(Stem, TextKey, OffsetsKey, LengthsKey, Flag, Ops)                                \
    v.template row<Kind::PackedStringList>(                                                     \
        #Stem, packedKeys(TextKey, OffsetsKey, LengthsKey), Flag, &I::set##Stem, &I::get##Stem, \
        &I::isSet##Stem, &I::unset##Stem, TRANSCRIBED_ADD_TO_##Ops(I, addTo##Stem));
// The operation of I with exactly the signature given, which only such an operation converts to.
template <class I, class F>
using MemberOf = F I::*;
#define OPERATION(Name, ...) v.operation(#Name, static_cast<MemberOf<I, __VA_ARGS__>>(&I::Name));

// What every transcription has; then the opening of its own rows, which END_TRANSCRIPTION
// closes.
#define TRANSCRIPTION_HEAD(T, BASE, COUNT)                              \
    using I = IKAM##T##Interface;                                       \
    using Base = IKAM##BASE##Interface;                                 \
    static constexpr const char* interfaceName = "IKAM" #T "Interface"; \
    static constexpr std::size_t ownOperations = COUNT;                 \
    template <class V>                                                  \
    static void all(V& v) {                                             \
        Transcription<Base>::all(v);                                    \
        own(v);                                                         \
    }                                                                   \
    template <class V>                                                  \
    static void own([[maybe_unused]] V& v) {
// An interface that only other interfaces extend: no type, no manager.
#define TRANSCRIPTION_OF_BASE(T, BASE, COUNT)  \
    template <>                                \
    struct Transcription<IKAM##T##Interface> { \
        TRANSCRIPTION_HEAD(T, BASE, COUNT)
// A type: its interface, and its manager, whose tie the object service makes.
#define TRANSCRIPTION(T, BASE, COUNT)                                                            \
    template <>                                                                                  \
    struct Transcription<IKAM##T##Interface> {                                                   \
        static constexpr const char* typeName = "Process::" #T;                                  \
        using ManagerTie = T##ManagerTie;                                                        \
        static ZORSmartPointer<IKAM##T##Interface> create(const ZORIService& manager,            \
                                                          const ZORUString& name,                \
                                                          const ZORIService& parent) {           \
            return ZORSmartPointer<IKAM##T##ManagerInterface>(manager)->create##T(name, parent); \
        }                                                                                        \
        TRANSCRIPTION_HEAD(T, BASE, COUNT)
// The end of own's rows and of the transcription.
#define END_TRANSCRIPTION \
    }                     \
    }                     \
    ;

TRANSCRIPTION_OF_BASE(OBXProcess, DynamicObject, 13)
#include "OBXProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(AssembleProcess, OBXProcess, 165)
#include "AssembleProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(LinearStaticsProcess, OBXProcess, 5)
#include "LinearStaticsProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(HLQSolverProcess, OBXProcess, 0)
#include "HLQSolverProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(TRXSolveLinearStaticsProcess, OBXProcess, 14)
#include "TRXSolveLinearStaticsProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(TRXSolveModesProcess, OBXProcess, 14)
#include "TRXSolveModesProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(TRXSolveBucklingProcess, OBXProcess, 4)
#include "TRXSolveBucklingProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(TRXSolveFrequencyResponseProcess, TRXSolveLinearStaticsProcess, 24)
#include "TRXSolveFrequencyResponseProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(TRXSolveTransientResponseProcess, TRXSolveLinearStaticsProcess, 12)
#include "TRXSolveTransientResponseProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(ResultControls, DynamicObject, 47)
#include "ResultControlsRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(GlobalProcessData, DynamicObject, 27)
#include "GlobalProcessDataRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(GenerateProcess, OBXProcess, 76)
#include "GenerateProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(FrequencyResponseProcess, LinearStaticsProcess, 28)
#include "FrequencyResponseProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(ModesProcess, OBXProcess, 17)
#include "ModesProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(TRXRecoverProcess, OBXProcess, 24)
#include "TRXRecoverProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(TransientResponseProcess, LinearStaticsProcess, 12)
#include "TransientResponseProcessRows.def"
END_TRANSCRIPTION

TRANSCRIPTION(ProgressBar, DynamicObject, 27)
#include "ProgressBarRows.def"
END_TRANSCRIPTION

#undef TRANSCRIBED_ADD_TO_WithAddTo
#undef TRANSCRIBED_ADD_TO_Basic
#undef ROW
#undef PACKED
#undef OPERATION
#undef TRANSCRIPTION_HEAD
#undef TRANSCRIPTION_OF_BASE
#undef TRANSCRIPTION
#undef END_TRANSCRIPTION

// The types that a manager makes, whose rows the row check runs; with the process base, every
// transcribed interface, whose operations the slot check places.
// clang-format off
#define QUORVEL_TRANSCRIBED_TYPES \
    Transcription<IKAMAssembleProcessInterface>, \
    Transcription<IKAMLinearStaticsProcessInterface>, \
    Transcription<IKAMHLQSolverProcessInterface>, \
    Transcription<IKAMTRXSolveLinearStaticsProcessInterface>, \
    Transcription<IKAMTRXSolveModesProcessInterface>, \
    Transcription<IKAMTRXSolveBucklingProcessInterface>, \
    Transcription<IKAMTRXSolveFrequencyResponseProcessInterface>, \
    Transcription<IKAMTRXSolveTransientResponseProcessInterface>, \
    Transcription<IKAMResultControlsInterface>, \
    Transcription<IKAMGlobalProcessDataInterface>, \
    Transcription<IKAMGenerateProcessInterface>, \
    Transcription<IKAMFrequencyResponseProcessInterface>, \
    Transcription<IKAMModesProcessInterface>, \
    Transcription<IKAMTRXRecoverProcessInterface>, \
    Transcription<IKAMTransientResponseProcessInterface>, \
    Transcription<IKAMProgressBarInterface>
// clang-format on
using TranscribedTypes = ::testing::Types<QUORVEL_TRANSCRIBED_TYPES>;
using TranscribedInterfaces =
    ::testing::Types<Transcription<IKAMOBXProcessInterface>, QUORVEL_TRANSCRIBED_TYPES>;
#undef QUORVEL_TRANSCRIBED_TYPES

// Objects of the transcribed types, each made by its type's real manager (one manager tie
// per type, kept for the test) in the model's root, and the records beneath them.
class MadeObjects : public ProcessFixture {
  public:
    template <class I>
    ZORSmartPointer<I> create(const ZORUString& name) {
        using T = Transcription<I>;
        ZORIService& manager = m_managers[T::typeName];
        if (!manager)
            manager = newTie<typename T::ManagerTie>(
                nullptr, ZORSmartPointer<IKAMObjectFactoryInterface>(coreService));
        return T::create(manager, name, pfw.root);
    }
    template <class I>
    static RecordView viewOf(const ZORSmartPointer<I>& object) {
        return RecordView{DynamicRecord(object->getPFWObject())};
    }

  private:
    std::map<std::string, ZORIService> m_managers;
};

}  // namespace ZOR::Test
