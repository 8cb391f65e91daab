// The component's fixed facts: what ZOR_Comp_Info answers, what the factory registers with,
// and the registration record it hands the framework.
#pragma once

#include <string>

namespace ZOR::KAM {

inline constexpr const char* kComponentName = "ZOR.KAM.Quorvel";
inline constexpr const char* kComponentMajorVersion = "7";
inline constexpr const char* kComponentMinorVersion = "0";

// The fact under key (compared whole and case-sensitively); the empty text for any other key.
// "?" answers the list of the keys that name facts, "VersionNumbers" left out.
std::string getComponentInfo(const std::string& key);

// An opaque text for the framework: the component's identifier (the version-3 UUID of its
// name) as 32 hexadecimal digits, then the name and those digits again, every character
// written as the two hexadecimal digits of its code.
std::string componentRegistrationRecord();

}  // namespace ZOR::KAM
