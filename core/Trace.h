// Trace lines of the object core: written to standard output piece by piece, ended by a
// newline and a flush. UnicodeString pieces go through ICU's stream output.
#pragma once

#include <unicode/ustream.h>

#include <iostream>

namespace ZOR::KAM {

template <class... Pieces>
void traceLine(const Pieces&... pieces) {
    (std::cout << ... << pieces) << std::endl;
}

}  // namespace ZOR::KAM
