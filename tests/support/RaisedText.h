// The text a call raised as a framework exception, for tests of error messages.
#pragma once

#include <ZOR/ZORException.h>

#include <string>

namespace ZOR::Test {

// Empty when the call raised nothing.
template <class Call>
std::string raisedText(Call&& call) {
    try {
        call();
    } catch (const ZORException_19& e) {
        return e.what();
    }
    return {};
}

}  // namespace ZOR::Test
