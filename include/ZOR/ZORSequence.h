// The framework's sequence: a handle on a shared block of elements, copied on write.
//
// A block holds the element vector and the number of sequences that hold it. Block memory
// comes from the kernel and goes back to it, because the kernel's own sequence functions
// work on the same blocks; the element vector's storage comes from the ordinary heap.
// A sequence never writes into a block that another holder also holds: every write first
// makes the block its own (detach).
//
// Copying a sequence shares its block (one more holder, counted atomically). A sequence
// always holds a block. One moved from holds the element type's shared empty block, made
// when the module loads and held by the module, so that nobody writes into it while the
// module is loaded: the moved-from sequence reads as empty and its next write takes a fresh
// block. A block that cannot be allocated raises std::bad_alloc.
#pragma once

#include <ZOR/ZORSequenceFwd.h>
#include <ZOR/ZORTypes.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace ZOR {

namespace Sequence {
// The kernel's block storage: room for one block of any element type (kSeqDataSize bytes,
// aligned for any scalar), or null when none can be had. The memory is uninitialised.
inline constexpr std::size_t kSeqDataSize = 64;
void* allocSeqData_19_0();
void freeSeqData_19_0(void* block);
}  // namespace Sequence

template <class T>
class ZORSequence {
  public:
    using value_type = T;
    using Elements = std::vector<T>;  // for ZORBool the packed bit vector
    using const_reference = typename Elements::const_reference;
    using const_iterator = typename Elements::const_iterator;

    struct SeqData {
        Elements elements;
        ZORInt32 count = 0;

        SeqData() = default;
        // A new block with the same elements, held by nobody yet.
        SeqData(const SeqData& other) : elements(other.elements), count(0) {}
        SeqData& operator=(const SeqData&) = delete;
    };
    static_assert(sizeof(SeqData) <= Sequence::kSeqDataSize &&
                      alignof(SeqData) <= alignof(std::max_align_t),
                  "a block must fit the kernel's block storage");

    // What indexing a sequence yields: reads through elementAt, writes through
    // assignElement. The index is not tested.
    struct ElementRef {
        ZORSequence* sequence;
        ZORUInt64 index;

        ElementRef(ZORSequence* s, ZORUInt64 i) noexcept : sequence(s), index(i) {}
        ElementRef(const ElementRef&) = default;
        operator T() const { return elementAt(*this); }  // NOLINT: a reference converts
        ElementRef& operator=(const T& value) {
            assignElement(*sequence, index, value);
            return *this;
        }
        ElementRef& operator=(const ElementRef& other) { return *this = T(other); }
    };

    ZORSequence() : m_block(newBlock()) { hold(m_block); }
    ZORSequence(const ZORSequence& other) noexcept : m_block(other.m_block) { hold(m_block); }
    // Takes the block over; the source is left holding the shared empty block (no allocation).
    ZORSequence(ZORSequence&& other) noexcept
        : m_block(std::exchange(other.m_block, holdEmptyBlock())) {}
    ZORSequence& operator=(const ZORSequence& other) noexcept {
        if (m_block != other.m_block) {
            hold(other.m_block);
            releaseData(std::exchange(m_block, other.m_block));
        }
        return *this;
    }
    // Exchanges blocks: the source releases what this held.
    ZORSequence& operator=(ZORSequence&& other) noexcept {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~ZORSequence() { releaseData(m_block); }

    ZORUInt64 length() const noexcept { return m_block->elements.size(); }
    bool empty() const noexcept { return length() == 0; }

    // Bounds-tested read, without detaching.
    const_reference at(ZORUInt64 i) const {
        if (i >= length()) throw std::out_of_range("ZORSequence::at: index out of range");
        return m_block->elements[i];
    }
    // Bounds-tested write.
    void set(ZORUInt64 i, const T& value) {
        if (i >= length()) throw std::out_of_range("ZORSequence::set: index out of range");
        detach();
        m_block->elements[i] = value;
    }
    void append(const T& value) {
        detach();
        m_block->elements.push_back(value);
    }
    // New elements are default-constructed (zeros, empty references, null type codes).
    void resize(ZORUInt64 n) {
        detach();
        m_block->elements.resize(n);
    }

    // Empties the sequence: a shared block is let go for a fresh empty one; a block of its
    // own keeps, with its elements destroyed and their storage released.
    void clear() {
        if (isShared(m_block)) {
            replaceBlock(newBlock());
            return;
        }
        Elements().swap(m_block->elements);
    }

    // Makes the block this sequence's own when it is shared. The old hold is dropped only
    // after the copy is complete, so a failing copy leaves the sequence as it was.
    void detach() {
        if (!isShared(m_block)) return;
        void* memory = allocateBlockMemory();
        SeqData* copy;
        try {
            copy = new (memory) SeqData(*m_block);
        } catch (...) {
            Sequence::freeSeqData_19_0(memory);
            throw;
        }
        replaceBlock(copy);
    }

    ElementRef operator[](ZORUInt64 i) noexcept { return ElementRef{this, i}; }

    // A copy of the element; nothing is detached and the index is not tested.
    static T elementAt(const ElementRef& ref) { return ref.sequence->m_block->elements[ref.index]; }

    // Element `index` becomes a copy of the value: a shared block is detached first; the
    // element's own value (same object) changes nothing. The index is not tested.
    static void assignElement(ZORSequence& sequence, const ZORUInt64& index, const T& value) {
        if (isShared(sequence.m_block)) sequence.detach();
        auto&& element = sequence.m_block->elements[index];
        if constexpr (!std::is_same_v<T, bool>) {
            if (&element == &value) return;
        }
        element = value;
    }

    // Drops one holder of the block; the last one destroys the elements and gives the
    // memory back to the kernel.
    static void releaseData(SeqData* block) noexcept {
        if (std::atomic_ref<ZORInt32>(block->count).fetch_add(-1) - 1 > 0) return;
        block->~SeqData();
        Sequence::freeSeqData_19_0(block);
    }

    const_iterator begin() const noexcept { return elements().begin(); }
    const_iterator end() const noexcept { return elements().end(); }

    // The elements, read without detaching.
    const Elements& elements() const noexcept { return m_block->elements; }
    // Write access to the element vector of a block of this sequence's own (detaches).
    Elements& writableElements() {
        detach();
        return m_block->elements;
    }

    SeqData* block() const noexcept { return m_block; }

  private:
    // The empty block that moved-from sequences of this element type hold: a block of the
    // kernel's, made while the module loads and held by the module until it unloads. It is
    // the kernel's memory, not the module's, so that a sequence still holding it after the
    // unload (a host's, say) holds a valid block, from then on its own.
    struct ModuleEmptyBlock {
        SeqData* block = nullptr;
        ModuleEmptyBlock() noexcept {
            if (void* memory = Sequence::allocSeqData_19_0()) {
                block = new (memory) SeqData();
                block->count = 1;
            }
        }
        ~ModuleEmptyBlock() {
            if (block) releaseData(std::exchange(block, nullptr));
        }
    };
    static inline ModuleEmptyBlock s_moduleEmptyBlock;
    // For a move while the module starts, before its empty block is made (or when the kernel
    // had none for it) or after it was let go: one built in, without running code, held by
    // itself for good and never destroyed.
    union BuiltInEmptyBlock {
        SeqData block;
        constexpr BuiltInEmptyBlock() : block() { block.count = 1; }
        ~BuiltInEmptyBlock() {}
    };
    static inline constinit BuiltInEmptyBlock s_builtInEmptyBlock{};
    static SeqData* holdEmptyBlock() noexcept {
        SeqData* const block =
            s_moduleEmptyBlock.block ? s_moduleEmptyBlock.block : &s_builtInEmptyBlock.block;
        hold(block);
        return block;
    }

    // A block seen with count 1 can gain no holder except through us. The load is atomic all
    // the same: the shared empty block gains and loses holders on every thread that moves a
    // sequence of this element type, while another asks whether it is shared.
    static bool isShared(SeqData* block) noexcept {
        return std::atomic_ref<ZORInt32>(block->count).load() > 1;
    }
    static void hold(SeqData* block) noexcept {
        std::atomic_ref<ZORInt32>(block->count).fetch_add(1);
    }

    static void* allocateBlockMemory() {
        void* memory = Sequence::allocSeqData_19_0();
        if (!memory) throw std::bad_alloc();
        return memory;
    }
    static SeqData* newBlock() { return new (allocateBlockMemory()) SeqData(); }

    void replaceBlock(SeqData* fresh) noexcept {
        hold(fresh);
        releaseData(std::exchange(m_block, fresh));
    }

    SeqData* m_block;
};

}  // namespace ZOR
