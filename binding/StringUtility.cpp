#include "binding/StringUtility.h"

#include <ZOR/ZORStringUtility.h>

namespace ZOR::StringUtility {
std::string stringFromUString(const ZORUString& text, bool flag) {
    return baseStringUtilityInstance_19_0().stringFromUString(text, flag);
}
}  // namespace ZOR::StringUtility
