// The three functions through which the framework enters a component's shared library.
// Their types are C++ types, but their names are the plain, undecorated ones: a host finds
// them by those names. A component defines them; a host only looks them up.
#pragma once

#include <ZOR/ZORIServicePublisherInterface.h>
#include <ZOR/ZORSequence.h>

#include <string>

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif

extern "C" {

// Makes the component's factory, which registers with publisher; 0 when it stands.
__attribute__((visibility("default"))) int ZOR_Comp_Init(
    const ZOR::ZORSmartPointer<ZOR::ZORIServicePublisherInterface>& publisher);
// The component's fact under key; the empty text for a key it does not know.
__attribute__((visibility("default"))) std::string ZOR_Comp_Info(std::string key);
// Fills table with the component's service versions.
__attribute__((visibility("default"))) void ZOR_Get_ServiceVersionTable(
    ZOR::ZORSequence<std::string>& table);
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace ZOR {

using ZORCompInitFunction = decltype(&ZOR_Comp_Init);
using ZORCompInfoFunction = decltype(&ZOR_Comp_Info);
using ZORGetServiceVersionTableFunction = decltype(&ZOR_Get_ServiceVersionTable);

}  // namespace ZOR
