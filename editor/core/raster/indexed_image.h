#pragma once
// An indexed image: one palette index per pixel (0 is transparent), row by row, with
// its own size; and views that borrow such pixels. Passing the size with the pixels
// keeps a part's size from being mixed up with the document's.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace dad {

using Pixels = std::vector<std::uint8_t>;
using PixelsPtr = std::shared_ptr<Pixels>;

// Borrowed pixels of a width x height image; the owner outlives the view.
template <class Byte>
struct BasicImageView {
  int width = 0;
  int height = 0;
  Byte* pixels = nullptr;

  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::size_t indexOf(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
  // Only for pixels that `contains` admits.
  Byte& at(int x, int y) const { return pixels[indexOf(x, y)]; }
  Byte& operator[](std::size_t i) const { return pixels[i]; }
  // 0 when either side is below 1.
  std::size_t size() const {
    if (width < 1 || height < 1) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  }
  Byte* data() const { return pixels; }
  Byte* begin() const { return pixels; }
  Byte* end() const { return pixels + size(); }

  // Writable pixels can always be read.
  template <class B = Byte>
    requires(!std::is_const_v<B>)
  operator BasicImageView<const B>() const {
    return {width, height, pixels};
  }
};

using ImageView = BasicImageView<const std::uint8_t>;
using MutableImageView = BasicImageView<std::uint8_t>;

struct IndexedImage {
  int width = 0;
  int height = 0;
  Pixels pixels;  // width * height entries

  // All transparent.
  static IndexedImage blank(int w, int h) {
    return {w, h, Pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0)};
  }
  ImageView view() const { return {width, height, pixels.data()}; }
  MutableImageView view() { return {width, height, pixels.data()}; }
};

// A view of pixels kept elsewhere (a cel's shared buffer) at the size of their owner. A
// buffer too short for that size gives an empty view, so a damaged record reads as
// nothing instead of past its end.
template <class Buffer>
auto viewOf(Buffer&& pixels, int width, int height) {
  using Byte = std::remove_reference_t<decltype(*pixels.data())>;
  const BasicImageView<Byte> view{width, height, pixels.data()};
  return pixels.size() < view.size() ? BasicImageView<Byte>{} : view;
}

// An owned copy of the viewed pixels.
inline Pixels pixelsOf(ImageView view) { return Pixels(view.begin(), view.end()); }

}  // namespace dad
