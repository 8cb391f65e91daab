// The manager interface of a process type, IKAM<Type>ManagerInterface: the typed create,
// wrap and open, in this order, after the untyped object manager. The parent, the object and
// the container may be any service that is, or stands over, a persistent record of the right
// kind; anything else raises.
#pragma once

#include <ZOR/KAM/IKAMObjectManagerInterface.h>

#define KAM_PROCESS_MANAGER_INTERFACE(Type)                                                       \
    namespace ZOR::KAM {                                                                          \
    struct IKAM##Type##ManagerInterface : IKAMObjectManagerInterface {                            \
        virtual ZORSmartPointer<IKAM##Type##Interface> create##Type(                              \
            const ZORUString& name, const ZORIService& parent) = 0;                               \
        virtual ZORSmartPointer<IKAM##Type##Interface> wrap##Type(const ZORIService& object) = 0; \
        virtual ZORSmartPointer<IKAM##Type##Interface> open##Type(                                \
            const ZORUString& name, const ZORIService& container) = 0;                            \
                                                                                                  \
      protected:                                                                                  \
        ~IKAM##Type##ManagerInterface() = default;                                                \
    };                                                                                            \
    }
