// How the core service reports a failure from an operation that answers no result: it
// raises the framework's user exception with the failure's text.
#pragma once

#include <ZOR/ZORException.h>

#include <string>

namespace ZOR::Host {

[[noreturn]] inline void raise(const std::string& text) {
    ZORUserException_19 e(text, false);
    e.throwit("ZORException");
}

inline void raiseIfFailed(const ZORResult_19_0& result) {
    if (!result.isOk()) raise(result.toString(0, 1));
}

// A value that record answers through one of its getters; a failed read is raised.
template <class Record, class I, class T>
T readOrRaise(const Record& record, ZORResult_19_0 (I::*get)(T&)) {
    T value{};
    raiseIfFailed((record.get()->*get)(value));
    return value;
}

}  // namespace ZOR::Host
