// Vtable slots of the published interfaces as other components see them, for the layout
// tests. A pointer to a virtual member function holds 1 + the byte offset of its slot in the
// vtable (Itanium C++ ABI).
#pragma once

#include <ZOR/ZORIServiceInterface.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ZOR::Test {

using Slot = std::ptrdiff_t;

// The vtable slot of a virtual member function; -1 for one that is not virtual or is
// reached through an adjusted this pointer (which a single chain never needs).
template <class F>
Slot slotOf(F member) {
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "Itanium member-pointer layout");
    std::ptrdiff_t words[2];
    std::memcpy(words, &member, sizeof words);
    if ((words[0] & 1) == 0 || words[1] != 0) return -1;
    return (words[0] - 1) / static_cast<Slot>(sizeof(void*));
}

// One more virtual function after all of I's: its slot is the number of slots I has.
template <class I>
struct SlotEnd : I {
    virtual void slotEnd() = 0;
};
template <class I>
Slot slotCount() {
    return slotOf(&SlotEnd<I>::slotEnd);
}

struct Op {
    std::string name;
    Slot slot;
};
inline Op op(std::string name, Slot slot) {
    return {std::move(name), slot};
}
#define OP(I, NAME) op(#NAME, slotOf(&I::NAME))
// An overload, picked by its function type.
template <class Signature, class I>
using Member = Signature I::*;
#define OVERLOAD(I, NAME, SIGNATURE) op(#NAME, slotOf(static_cast<Member<SIGNATURE, I>>(&I::NAME)))

struct Layout {
    std::string interface;
    Slot baseSlots;
    Slot totalSlots;
    std::size_t ownCount;
    std::vector<Op> ops;
};

// The root has no base: its own operations start at slot 0.
struct NoBase {};
template <>
inline Slot slotCount<NoBase>() {
    return 0;
}

template <class I, class Base>
Layout layout(const char* name, std::size_t ownCount, std::vector<Op> ops) {
    return {name, slotCount<Base>(), slotCount<I>(), ownCount, std::move(ops)};
}
// Every listed operation at its slot after the base's, and nothing after them: no further
// operation and no virtual destructor.
inline void expectLayout(const Layout& l) {
    SCOPED_TRACE(l.interface);
    ASSERT_EQ(l.ops.size(), l.ownCount);
    for (std::size_t i = 0; i < l.ops.size(); ++i)
        EXPECT_EQ(l.ops[i].slot, l.baseSlots + static_cast<Slot>(i))
            << "operation " << i + 1 << " " << l.ops[i].name;
    EXPECT_EQ(l.totalSlots, l.baseSlots + static_cast<Slot>(l.ownCount));
}

// Derived from its base, one vtable pointer and no data (so every base shares that pointer),
// and no destruction through an interface: a client never deletes what it holds by interface.
template <class I, class Base>
void expectShape(const char* name) {
    SCOPED_TRACE(name);
    EXPECT_TRUE((std::is_base_of_v<Base, I>));
    EXPECT_EQ(sizeof(I), sizeof(void*));
    EXPECT_TRUE(std::is_abstract_v<I>);
    EXPECT_FALSE(std::has_virtual_destructor_v<I>);
    EXPECT_FALSE(std::is_destructible_v<I>);
}

}  // namespace ZOR::Test
