// The framework's reference-counted array: a handle on a shared block that refers to an
// element buffer, with two dimensions, an optional deleter and an element type code.
//
// The block layout is shared with the framework's other modules: a handle that the
// framework filled is released by the same code as one the component built. With a
// deleter the block owns the buffer and the last holder frees it; without one the buffer
// stays its creator's and must outlive every holder.
//
// Copying a handle shares the block (one more holder, counted atomically); a move takes
// the block over. A block that cannot be allocated raises std::bad_alloc and leaves the
// buffer to its caller: it was not adopted, so its deleter is not called. A caller that owns
// the buffer gives it up only once the handle holds it.
#pragma once

#include <ZOR/InterfaceIdentity.h>
#include <ZOR/Util/Units/FloatValue.h>
#include <ZOR/ZORTypeCode.h>
#include <ZOR/ZORTypes.h>

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace ZOR {

// Releases a buffer at the last release. Receives the total element count and owns the
// type code it is given.
using ArrayDeleter = void (*)(void* data, ZORTypeCode_19_0 elementType, ZORUInt64 count);

struct ArrayData {
    void* data;
    ZORInt32 refCount;
    ZORUInt64 dim1;
    ZORUInt64 dim2;  // 0 for a one-dimensional array
    ArrayDeleter deleter;
    ZORTypeCode_19_0 elementType;
};

namespace DynamicArray {
// The kernel's block storage: an uninitialised block, or null when none can be had.
ArrayData* allocArrayData_19_0();
void freeArrayData_19_0(ArrayData* block);
}  // namespace DynamicArray

// The deleter for buffers of trivially destructible elements allocated with the array form
// of new, freed as bytes: the element count and type are not used.
inline void deleteArrayBuffer(void* data, ZORTypeCode_19_0, ZORUInt64) {
    delete[] static_cast<unsigned char*>(data);
}

// The deleter for buffers allocated as `new T[n]`: every element is destroyed, so an array
// of references releases each of them.
template <class T>
void deleteElementArray(void* data, ZORTypeCode_19_0, ZORUInt64) {
    delete[] static_cast<T*>(data);
}

template <class T>
class ZORSmartPointer;

namespace PersistenceFW::CAEData {
struct IPersistentObjectInterface;
}

// The type codes of the unit value and of the persistent-object interface come from the
// type-code cache of the module that builds the array: every such module defines these.
template <class T>
ZORTypeCode_19_0 getTC();
template <>
ZORTypeCode_19_0 getTC<Util::Units::FloatValue>();
template <>
ZORTypeCode_19_0 getTC<PersistenceFW::CAEData::IPersistentObjectInterface>();

// The element type code that a release passes to a deleter when the block carries none.
template <class T>
struct ArrayElementType;

#define ZOR_ARRAY_ELEMENT_TYPE(T)                                             \
    template <>                                                               \
    struct ArrayElementType<T> {                                              \
        static ZORTypeCode_19_0 fallback() { return getTC_ZOR_##T##_19_0(); } \
    };
ZOR_ARRAY_ELEMENT_TYPE(ZORInt8)
ZOR_ARRAY_ELEMENT_TYPE(ZORUInt8)
ZOR_ARRAY_ELEMENT_TYPE(ZORInt16)
ZOR_ARRAY_ELEMENT_TYPE(ZORUInt16)
ZOR_ARRAY_ELEMENT_TYPE(ZORInt32)
ZOR_ARRAY_ELEMENT_TYPE(ZORUInt32)
ZOR_ARRAY_ELEMENT_TYPE(ZORInt64)
ZOR_ARRAY_ELEMENT_TYPE(ZORUInt64)
ZOR_ARRAY_ELEMENT_TYPE(ZORReal32)
ZOR_ARRAY_ELEMENT_TYPE(ZORReal64)
ZOR_ARRAY_ELEMENT_TYPE(ZORBool)
#undef ZOR_ARRAY_ELEMENT_TYPE

template <>
struct ArrayElementType<Util::Units::FloatValue> {
    static ZORTypeCode_19_0 fallback() { return getTC<Util::Units::FloatValue>(); }
};
// References: the type code of the interface.
template <class I>
struct ArrayElementType<ZORSmartPointer<I>> {
    static ZORTypeCode_19_0 fallback() { return getTC<I>(); }
};

namespace detail {

using FallbackTypeCode = ZORTypeCode_19_0 (*)();

inline ZORUInt64 totalElementCount(ZORUInt64 dim1, ZORUInt64 dim2) noexcept {
    return dim2 != 0 ? dim1 * dim2 : dim1;
}
inline ZORUInt64 totalElementCount(const ArrayData& block) noexcept {
    return totalElementCount(block.dim1, block.dim2);
}

// The block's own element type when it is valid, else the element type's fallback.
inline ZORTypeCode_19_0 deleterTypeCode(const ZORTypeCode_19_0& elementType,
                                        FallbackTypeCode fallback) {
    if (elementType && elementType->isValid()) return elementType;
    return fallback();
}

// A new block, held by nobody yet, that adopts the buffer.
inline ArrayData* adoptArrayBuffer(void* data, ZORUInt64 dim1, ZORUInt64 dim2, ArrayDeleter deleter,
                                   ZORTypeCode_19_0 elementType) {
    ArrayData* block = DynamicArray::allocArrayData_19_0();
    if (!block) throw std::bad_alloc();
    return new (block) ArrayData{data, 0, dim1, dim2, deleter, std::move(elementType)};
}

inline void holdArrayBlock(ArrayData* block) noexcept {
    std::atomic_ref<ZORInt32>(block->refCount).fetch_add(1);
}

// The last holder's clean-up of a block's contents; the block memory stays.
inline void destroyArrayData(ArrayData* block, FallbackTypeCode fallback) {
    if (block->deleter && block->data)
        block->deleter(block->data, deleterTypeCode(block->elementType, fallback),
                       totalElementCount(*block));
    block->elementType = ZORTypeCode_19_0();
}

// Drops one holder; the last one runs destroy and frees the block.
inline void releaseArrayBlock(ArrayData* block, void (*destroy)(ArrayData*)) {
    if (std::atomic_ref<ZORInt32>(block->refCount).fetch_add(-1) - 1 > 0) return;
    destroy(block);
    block->~ArrayData();
    DynamicArray::freeArrayData_19_0(block);
}

}  // namespace detail

template <class T>
class ZORDynamicArray {
  public:
    ZORDynamicArray() noexcept = default;
    ZORDynamicArray(T* data, ZORUInt64 length, ArrayDeleter deleter, ZORTypeCode_19_0 elementType)
        : ZORDynamicArray(data, length, 0, deleter, std::move(elementType)) {}
    // Two dimensions: how the framework hands out arrays of its own.
    ZORDynamicArray(T* data, ZORUInt64 dim1, ZORUInt64 dim2, ArrayDeleter deleter,
                    ZORTypeCode_19_0 elementType)
        : m_block(adopt(data, dim1, dim2, deleter, std::move(elementType))) {}

    ZORDynamicArray(const ZORDynamicArray& other) noexcept : m_block(other.m_block) {
        if (m_block) detail::holdArrayBlock(m_block);
    }
    ZORDynamicArray(ZORDynamicArray&& other) noexcept
        : m_block(std::exchange(other.m_block, nullptr)) {}
    ZORDynamicArray& operator=(const ZORDynamicArray& other) {
        if (m_block != other.m_block) {
            if (other.m_block) detail::holdArrayBlock(other.m_block);
            ArrayData* old = std::exchange(m_block, other.m_block);
            if (old) release(old);
        }
        return *this;
    }
    // Exchanges blocks: the source releases what this held.
    ZORDynamicArray& operator=(ZORDynamicArray&& other) noexcept {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~ZORDynamicArray() {
        if (m_block) release(m_block);
    }

    // Lets go of the held block (releasing it at its last holder), then adopts the buffer
    // as construction does. A failing allocation leaves the handle empty.
    void attach(T* data, ZORUInt64 length, ArrayDeleter deleter, ZORTypeCode_19_0 elementType) {
        if (ArrayData* old = std::exchange(m_block, nullptr)) release(old);
        m_block = adopt(data, length, 0, deleter, std::move(elementType));
    }

    ZORUInt64 length() const noexcept { return m_block ? m_block->dim1 : 0; }
    ZORUInt64 dim2() const noexcept { return m_block ? m_block->dim2 : 0; }
    ZORUInt64 elementCount() const noexcept {
        return m_block ? detail::totalElementCount(*m_block) : 0;
    }
    // Elements are read and written in place, below elementCount(); nothing is tested.
    T* data() const noexcept { return m_block ? static_cast<T*>(m_block->data) : nullptr; }
    ArrayData* block() const noexcept { return m_block; }

    static void destroyData(ArrayData* block) {
        detail::destroyArrayData(block, &ArrayElementType<T>::fallback);
    }

  private:
    static ArrayData* adopt(T* data, ZORUInt64 dim1, ZORUInt64 dim2, ArrayDeleter deleter,
                            ZORTypeCode_19_0 elementType) {
        ArrayData* block =
            detail::adoptArrayBuffer(data, dim1, dim2, deleter, std::move(elementType));
        detail::holdArrayBlock(block);
        return block;
    }
    static void release(ArrayData* block) { detail::releaseArrayBlock(block, &destroyData); }

    ArrayData* m_block = nullptr;
};

// A handle that owns a buffer made as `new T[n]`, freed through deleteElementArray by its last
// holder. The buffer is given up only once the handle holds it: when no block can be had, the
// std::bad_alloc leaves it to `buffer`, which frees it.
template <class T>
ZORDynamicArray<T> adoptElementArray(std::unique_ptr<T[]> buffer, ZORUInt64 dim1, ZORUInt64 dim2,
                                     ZORTypeCode_19_0 elementType) {
    ZORDynamicArray<T> array(buffer.get(), dim1, dim2, &deleteElementArray<T>,
                             std::move(elementType));
    buffer.release();
    return array;
}
template <class T>
ZORDynamicArray<T> adoptElementArray(std::unique_ptr<T[]> buffer, ZORUInt64 length,
                                     ZORTypeCode_19_0 elementType) {
    return adoptElementArray(std::move(buffer), length, 0, std::move(elementType));
}

}  // namespace ZOR
