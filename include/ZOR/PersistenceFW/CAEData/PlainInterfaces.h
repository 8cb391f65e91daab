// Views of the persistence framework that carry no operations beyond the root's:
// IScopedLockInterface, a record's lock (IPersistentObjectInterface::lock), held while a
// reference to it lives; IObjectAppendageInterface, a record seen as something that can be
// attached to another record (IPersistentObjectInterface::addAppendage), which every record
// of the framework offers.
#pragma once

#include <ZOR/ZORIServiceInterface.h>

namespace ZOR::PersistenceFW::CAEData {

#define ZOR_PFW_PLAIN_INTERFACE(NAME)    \
    struct NAME : ZORIServiceInterface { \
      protected:                         \
        ~NAME() = default;               \
    };
ZOR_PFW_PLAIN_INTERFACE(IScopedLockInterface)
ZOR_PFW_PLAIN_INTERFACE(IObjectAppendageInterface)
#undef ZOR_PFW_PLAIN_INTERFACE

}  // namespace ZOR::PersistenceFW::CAEData
