// The value types of a dynamic persistent object's typed attribute operations, as lists
// that each place needing them expands.
#pragma once

#include <ZOR/Util/Units/FloatValue.h>
#include <ZOR/ZORTypes.h>

// X(Name, Type, In): single values; In is how a setter takes the value.
#define ZOR_PFW_SCALAR_ATTRIBUTE_TYPES(X)                  \
    X(Bool, ::ZOR::ZORBool, ::ZOR::ZORBool)                \
    X(Int32, ::ZOR::ZORInt32, ::ZOR::ZORInt32)             \
    X(Int64, ::ZOR::ZORInt64, ::ZOR::ZORInt64)             \
    X(UInt64, ::ZOR::ZORUInt64, ::ZOR::ZORUInt64)          \
    X(String, ::ZOR::ZORUString, const ::ZOR::ZORUString&) \
    X(FloatValue, ::ZOR::Util::Units::FloatValue, const ::ZOR::Util::Units::FloatValue&)

// X(Name, Element): arrays. A ZORBool element is one byte.
#define ZOR_PFW_ARRAY_ATTRIBUTE_TYPES(X) \
    X(Int8, ::ZOR::ZORInt8)              \
    X(UInt8, ::ZOR::ZORUInt8)            \
    X(Int16, ::ZOR::ZORInt16)            \
    X(UInt16, ::ZOR::ZORUInt16)          \
    X(Int32, ::ZOR::ZORInt32)            \
    X(UInt32, ::ZOR::ZORUInt32)          \
    X(Int64, ::ZOR::ZORInt64)            \
    X(UInt64, ::ZOR::ZORUInt64)          \
    X(Real32, ::ZOR::ZORReal32)          \
    X(Real64, ::ZOR::ZORReal64)          \
    X(Bool, ::ZOR::ZORBool)              \
    X(FloatValue, ::ZOR::Util::Units::FloatValue)
