// A source unit of the test module, registering like every component unit. It also lets
// the test fill the module's cached type codes.
#include "binding/ExceptionRegistration.h"
#include "binding/TypeCodes.h"

// How many of the module's caches answered a type code.
extern "C" int quorvelTestModuleFillTypeCodes() {
    using namespace ZOR;
    return int(bool(getTC<Util::Units::FloatValue>())) + int(bool(getTC<FloatValueSequence>())) +
           int(bool(getTC<PersistenceFW::CAEData::IPersistentObjectInterface>()));
}
