// The managers of the sixteen process types, one <Type>Manager over KAMObjectManager each.
// They differ only in their type, its naming key and its typed creator; all follow one
// pattern (ManagerPattern below):
//   create<Type>: a new record (createDPO with the type's naming key, no options, the
//                 manager's own class), then a new tie of the type over it (mode 0);
//   open<Type>:   the record of that name (openDPO), its live object when there is one,
//                 otherwise a new tie (mode 2);
//   wrap<Type>:   the record the object stands over (wrapDPO), its live object when there is
//                 one, otherwise a new tie (mode 1); an empty object wraps to an empty
//                 reference, with nothing made, registered or raised;
// each new object is entered in the core's proxy cache, and finding or making it is one step
// per record (KAMObjectManager::createObjectWith and its siblings). createObject, wrapObject and
// openObject are the typed operations seen as IKAMObjectInterface.
#pragma once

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
#include <ZOR/KAM/IKAMTRXSolveLinearStaticsProcessInterface.h>
#include <ZOR/KAM/IKAMTRXSolveModesProcessInterface.h>
#include <ZOR/KAM/IKAMTRXSolveTransientResponseProcessInterface.h>
#include <ZOR/KAM/IKAMTransientResponseProcessInterface.h>
#include <ZOR/KAM/ZORIQuorvelServiceAccess.h>

#include "core/KAMObjectManager.h"

namespace ZOR::KAM {

// The typed operations of the manager of the type whose interface is I: the manager's find or
// make, with the type's creator of the service access for a new tie.
template <class I, ZORUInt32 NamingKey, auto Creator>
struct ManagerPattern {
    static ZORSmartPointer<I> create(KAMObjectManager& manager, ZORIQuorvelServiceAccess& owner,
                                     const ZORUString& name, const ZORIService& parent) {
        return ZORSmartPointer<I>(manager.createObjectWith(name, parent, NamingKey, maker(owner)));
    }
    static ZORSmartPointer<I> open(KAMObjectManager& manager, ZORIQuorvelServiceAccess& owner,
                                   const ZORUString& name, const ZORIService& container) {
        return ZORSmartPointer<I>(manager.openObjectWith(name, container, maker(owner)));
    }
    static ZORSmartPointer<I> wrap(KAMObjectManager& manager, ZORIQuorvelServiceAccess& owner,
                                   const ZORIService& object) {
        return ZORSmartPointer<I>(manager.wrapObjectWith(object, maker(owner)));
    }

  private:
    // A new tie of the type over a record, holding the manager's published interface.
    static TieMaker maker(ZORIQuorvelServiceAccess& owner) {
        return [&owner](const DynamicRecord& record, ZORInt32 mode) {
            const ZORSmartPointer<IKAMObjectManagerInterface> self(owner.getZORIService());
            return (owner.*Creator)(self, record, mode);
        };
    }
};

#define QUORVEL_DECLARE_PROCESS_MANAGER(Type)                                                   \
    class Type##Manager final : public KAMObjectManager {                                       \
      public:                                                                                   \
        /* The owner is the manager's tie. */                                                   \
        Type##Manager(ZORIQuorvelServiceAccess* owner,                                          \
                      const ZORSmartPointer<IKAMObjectFactoryInterface>& objectFactory);        \
        ~Type##Manager() override;                                                              \
                                                                                                \
        ZORUString getTypeName() override;                                                      \
        ZORUString getManagerInterfaceName() override;                                          \
        ZORUString getObjectInterfaceName() override;                                           \
        ZORSmartPointer<IKAMObjectInterface> createObject(const ZORUString& name,               \
                                                          const ZORIService& parent) override;  \
        ZORSmartPointer<IKAMObjectInterface> wrapObject(const ZORIService& object) override;    \
        ZORSmartPointer<IKAMObjectInterface> openObject(const ZORUString& name,                 \
                                                        const ZORIService& container) override; \
                                                                                                \
        ZORSmartPointer<IKAM##Type##Interface> create##Type(const ZORUString& name,             \
                                                            const ZORIService& parent);         \
        ZORSmartPointer<IKAM##Type##Interface> wrap##Type(const ZORIService& object);           \
        ZORSmartPointer<IKAM##Type##Interface> open##Type(const ZORUString& name,               \
                                                          const ZORIService& container);        \
    };
QUORVEL_PERSISTENT_TYPES(QUORVEL_DECLARE_PROCESS_MANAGER)
#undef QUORVEL_DECLARE_PROCESS_MANAGER

}  // namespace ZOR::KAM

// The definitions of Type##Manager, whose create passes namingKey to createDPO.
#define QUORVEL_DEFINE_PROCESS_MANAGER(Type, namingKey)                                            \
    namespace ZOR::KAM {                                                                           \
    using Type##Pattern = ManagerPattern<IKAM##Type##Interface, namingKey,                         \
                                         &ZORIQuorvelServiceAccess::create##Type##Tie>;            \
    Type##Manager::Type##Manager(ZORIQuorvelServiceAccess* owner,                                  \
                                 const ZORSmartPointer<IKAMObjectFactoryInterface>& factory)       \
        : KAMObjectManager(owner, factory) {}                                                      \
    Type##Manager::~Type##Manager() = default;                                                     \
    /* Made once: a new text from the literal at every create and open would count and copy        \
       its units each time. */                                                                     \
    ZORUString Type##Manager::getTypeName() {                                                      \
        static const ZORUString name(u"Process::" #Type);                                          \
        return name;                                                                               \
    }                                                                                              \
    ZORUString Type##Manager::getManagerInterfaceName() {                                          \
        return u"ZOR.KAM.IKAM" #Type "Manager";                                                    \
    }                                                                                              \
    ZORUString Type##Manager::getObjectInterfaceName() {                                           \
        return u"ZOR.KAM.IKAM" #Type;                                                              \
    }                                                                                              \
    ZORSmartPointer<IKAM##Type##Interface> Type##Manager::create##Type(                            \
        const ZORUString& name, const ZORIService& parent) {                                       \
        return Type##Pattern::create(*this, *m_owner, name, parent);                               \
    }                                                                                              \
    ZORSmartPointer<IKAM##Type##Interface> Type##Manager::wrap##Type(const ZORIService& object) {  \
        return Type##Pattern::wrap(*this, *m_owner, object);                                       \
    }                                                                                              \
    ZORSmartPointer<IKAM##Type##Interface> Type##Manager::open##Type(                              \
        const ZORUString& name, const ZORIService& container) {                                    \
        return Type##Pattern::open(*this, *m_owner, name, container);                              \
    }                                                                                              \
    ZORSmartPointer<IKAMObjectInterface> Type##Manager::createObject(const ZORUString& name,       \
                                                                     const ZORIService& parent) {  \
        return ZORSmartPointer<IKAMObjectInterface>(create##Type(name, parent));                   \
    }                                                                                              \
    ZORSmartPointer<IKAMObjectInterface> Type##Manager::wrapObject(const ZORIService& object) {    \
        return ZORSmartPointer<IKAMObjectInterface>(wrap##Type(object));                           \
    }                                                                                              \
    ZORSmartPointer<IKAMObjectInterface> Type##Manager::openObject(const ZORUString& name,         \
                                                                   const ZORIService& container) { \
        return ZORSmartPointer<IKAMObjectInterface>(open##Type(name, container));                  \
    }                                                                                              \
    }
