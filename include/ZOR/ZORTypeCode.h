// Type codes: counted handles on the kernel's type descriptions.
#pragma once

#include <ZOR/ZORTypes.h>
#include <ZOR/ZORUUID.h>

#include <string>

namespace ZOR {

class ZORTypeCode_19_0;

// Kinds as descriptions report them. Values 16 and 17 are this kernel's own choice.
enum ZORTypeKind : ZORInt32 {
    tk_null = 0,
    tk_int8 = 1,
    tk_uint8 = 2,
    tk_int16 = 3,
    tk_uint16 = 4,
    tk_int32 = 5,
    tk_uint32 = 6,
    tk_int64 = 7,
    tk_uint64 = 8,
    tk_real32 = 9,
    tk_real64 = 10,
    tk_bool = 15,
    tk_struct = 16,
    tk_exception = 17,
    tk_string = 22,
    tk_sequence = 25,
    tk_array = 28,
    tk_interface = 29,
};

// The kernel's type-description object. The first five virtual slots are fixed by
// the framework; the rest are what the object core reads of a description.
class ZORTypeDescription {
  public:
    virtual bool isValid() const = 0;
    virtual std::string getName() const = 0;
    virtual bool equal(const ZORTypeCode_19_0& other) const = 0;
    virtual void addReference() const = 0;
    virtual void releaseReference() const = 0;
    virtual ZORInt32 getKind() const = 0;
    // Element type of a sequence or array; empty for other kinds.
    virtual ZORTypeCode_19_0 getContentType() const = 0;
    virtual bool isDynamicArray() const = 0;
    virtual ZORUUID getUUID() const = 0;

  protected:
    ~ZORTypeDescription() = default;
};

// A handle that owns one counted reference to a description, or none (null).
class ZORTypeCode_19_0 {
  public:
    ZORTypeCode_19_0() noexcept = default;
    // Takes over one reference that the caller already counted.
    static ZORTypeCode_19_0 adopt(const ZORTypeDescription* description) noexcept {
        ZORTypeCode_19_0 tc;
        tc.m_description = description;
        return tc;
    }
    // Shares the description, counting one reference for this handle.
    static ZORTypeCode_19_0 share(const ZORTypeDescription* description) noexcept {
        if (description) description->addReference();
        return adopt(description);
    }

    ZORTypeCode_19_0(const ZORTypeCode_19_0& other) noexcept : m_description(other.m_description) {
        if (m_description) m_description->addReference();
    }
    ZORTypeCode_19_0(ZORTypeCode_19_0&& other) noexcept : m_description(other.m_description) {
        other.m_description = nullptr;
    }
    ~ZORTypeCode_19_0() {
        if (m_description) m_description->releaseReference();
    }
    ZORTypeCode_19_0& operator=(const ZORTypeCode_19_0& other) noexcept {
        if (this == &other) return *this;
        if (m_description) m_description->releaseReference();
        m_description = other.m_description;
        if (m_description) m_description->addReference();
        return *this;
    }
    // From a temporary: the pointers are exchanged; the temporary releases the old one.
    ZORTypeCode_19_0& operator=(ZORTypeCode_19_0&& other) noexcept {
        const ZORTypeDescription* old = m_description;
        m_description = other.m_description;
        other.m_description = old;
        return *this;
    }

    bool isNull() const noexcept { return m_description == nullptr; }
    explicit operator bool() const noexcept { return m_description != nullptr; }
    const ZORTypeDescription* operator->() const noexcept { return m_description; }
    const ZORTypeDescription* get() const noexcept { return m_description; }

    // Equality by the description's own test; two null handles are equal, null and
    // non-null are not.
    bool equal(const ZORTypeCode_19_0& other) const {
        if (!m_description || !other.m_description) return m_description == other.m_description;
        return m_description->equal(other);
    }

    // The raw slot, for the kernel's cache fill (atomic compare-and-exchange on it).
    const ZORTypeDescription** slot() noexcept { return &m_description; }

  private:
    const ZORTypeDescription* m_description = nullptr;
};

// Kernel getters of the built-in types and of the service value type (ZORIService): each
// returns a handle with one reference.
// clang-format off
#define ZOR_KERNEL_BUILTIN_TYPES(X)                                                               \
    X(ZORInt8) X(ZORUInt8) X(ZORInt16) X(ZORUInt16) X(ZORInt32) X(ZORUInt32) X(ZORInt64)          \
    X(ZORUInt64) X(ZORReal32) X(ZORReal64) X(ZORBool) X(ZORUString) X(ZORResult)                  \
    X(ZORInt8Sequence) X(ZORUInt8Sequence) X(ZORInt16Sequence) X(ZORUInt16Sequence)               \
    X(ZORInt32Sequence) X(ZORUInt32Sequence) X(ZORInt64Sequence) X(ZORUInt64Sequence)             \
    X(ZORReal32Sequence) X(ZORReal64Sequence) X(ZORBoolSequence) X(ZORUStringSequence)            \
    X(ZORIService)
// clang-format on

#define ZOR_DECLARE_KERNEL_TC_GETTER(name) ZORTypeCode_19_0 getTC_ZOR_##name##_19_0();
ZOR_KERNEL_BUILTIN_TYPES(ZOR_DECLARE_KERNEL_TC_GETTER)
#undef ZOR_DECLARE_KERNEL_TC_GETTER

// Fills slot with the description known under the UUID (hi, lo), unless the slot is
// already filled. The slot is written at most once, atomically: when two threads race,
// the loser's reference is released. An unknown UUID leaves the slot empty.
void getCachedTypeCodeInit_19_0(ZORUInt64 hi, ZORUInt64 lo, ZORTypeCode_19_0& slot);

// Reads a slot that getCachedTypeCodeInit_19_0 may fill concurrently.
const ZORTypeDescription* loadTypeCodeSlot_19_0(ZORTypeCode_19_0& slot);

// Lookups by UUID or by dotted type name; a null handle when the kernel knows no such type.
// The flag is passed by callers and has no effect in this kernel.
ZORTypeCode_19_0 getCachedTypeCode_19_0(const ZORUUID& uuid, bool flag);
ZORTypeCode_19_0 getCachedTypeCode_19_0(const std::string& typeName, bool flag);

}  // namespace ZOR
