#pragma once
// A flat hash table from packed colours to small numbers. Photos bring millions of
// pixels and up to millions of colours; a node-based map costs an allocation per
// colour, this costs two arrays. Colour 0 (transparent black) is never a key: every
// colour an import keeps has alpha above 0.

#include <cstdint>
#include <vector>

#include "editor/core/colour/palette_types.h"

namespace dad {

class ColorTable {
 public:
  explicit ColorTable(std::size_t expected = 16) { rehash(capacityFor(expected)); }

  std::size_t size() const { return size_; }

  // The value stored for the colour, or null.
  const std::uint32_t* find(Color key) const {
    for (std::size_t i = slot(key);; i = (i + 1) & mask_) {
      if (keys_[i] == key) return &values_[i];
      if (keys_[i] == 0) return nullptr;
    }
  }

  // The value for the colour, set to `value` when the colour is new; true when it was.
  std::pair<std::uint32_t*, bool> insert(Color key, std::uint32_t value) {
    if ((size_ + 1) * 2 > keys_.size()) rehash(keys_.size() * 2);
    std::size_t i = slot(key);
    for (; keys_[i] != 0; i = (i + 1) & mask_) {
      if (keys_[i] == key) return {&values_[i], false};
    }
    keys_[i] = key;
    values_[i] = value;
    ++size_;
    return {&values_[i], true};
  }

  // Sets the value whether or not the colour was there.
  void set(Color key, std::uint32_t value) { *insert(key, value).first = value; }

 private:
  static std::size_t capacityFor(std::size_t n) {
    std::size_t c = 16;
    while (c < n * 2) c *= 2;
    return c;
  }
  std::size_t slot(Color key) const {
    return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  }
  void rehash(std::size_t capacity) {
    std::vector<Color> oldKeys = std::move(keys_);
    std::vector<std::uint32_t> oldValues = std::move(values_);
    keys_.assign(capacity, 0);
    values_.assign(capacity, 0);
    mask_ = capacity - 1;
    size_ = 0;
    for (std::size_t i = 0; i < oldKeys.size(); ++i) {
      if (oldKeys[i] != 0) insert(oldKeys[i], oldValues[i]);
    }
  }

  std::vector<Color> keys_;
  std::vector<std::uint32_t> values_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

}  // namespace dad
