// Non-owning view over payload bytes or reply jobs.
#pragma once

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

namespace ZdBidi {

template <typename T>
struct SequenceRef {
  const T* data = nullptr;
  size_t size = 0;

  SequenceRef() = default;
  SequenceRef(const T* d, size_t n) : data(d), size(n) {}
  SequenceRef(const std::vector<T>& v) : data(v.data()), size(v.size()) {}  // NOLINT: views convert implicitly

  static constexpr size_t npos = std::numeric_limits<size_t>::max();

  SequenceRef substr(size_t pos, size_t len = npos) const {
    if (pos > size) throw std::out_of_range("SequenceRef::substr");
    const size_t rest = size - pos;
    return SequenceRef(data + pos, len == npos || len > rest ? rest : len);
  }

  const T* begin() const { return data; }
  const T* end() const { return data + size; }
  const T& operator[](size_t i) const { return data[i]; }
  bool Empty() const { return size == 0; }
};

}  // namespace ZdBidi
