// Framework arrays for tests: one made from a list of values, owning its buffer, and the
// elements of one as a vector.
#pragma once

#include <ZOR/ZORDynamicArray.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace ZOR::Test {

template <class Values>
ZORDynamicArray<typename Values::value_type> arrayOf(const Values& values) {
    using T = typename Values::value_type;
    auto data = std::make_unique_for_overwrite<T[]>(values.size());
    std::copy(values.begin(), values.end(), data.get());
    return adoptElementArray(std::move(data), values.size(), {});
}
template <class T>
ZORDynamicArray<T> arrayOf(std::initializer_list<T> values) {
    return arrayOf<std::initializer_list<T>>(values);
}

template <class T>
std::vector<T> elementsOf(const ZORDynamicArray<T>& a) {
    return a.data() ? std::vector<T>(a.data(), a.data() + a.elementCount()) : std::vector<T>{};
}

}  // namespace ZOR::Test
