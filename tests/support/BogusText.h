// A text that could not be made (a bogus one), for the refusals of bogus inputs.
#pragma once

#include <ZOR/ZORTypes.h>

namespace ZOR::Test {

inline ZORUString bogusText() {
    ZORUString text(u"made, then marked as not made");
    text.setToBogus();
    return text;
}

}  // namespace ZOR::Test
