// The program's icon: a framed canvas with a pixel heart, drawn here cell by cell and
// written as a PNG enlarged by whole pixels, so every size stays crisp pixel art.
// icongen SIZE OUT.png (SIZE a multiple of 16).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/formats/export/png_codec.h"

namespace {

constexpr int kCells = 16;

// '.' is transparent; every other letter is a colour of kInks.
constexpr std::array<std::string_view, kCells> kArt{{
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwwwwwwwwwks",
    ".kwwrrwwwwrrwwks",
    ".kwrhrrwwrrrrwks",
    ".kwrhrrrrrrrrwks",
    ".kwrrrrrrrrrdwks",
    ".kwrrrrrrrrrdwks",
    ".kwwrrrrrrrddwks",
    ".kwwwrrrrrddwwks",
    ".kwwwwrrrddwwwks",
    ".kwwwwwrddwwwwks",
    ".kwwwwwwwwwwwwks",
    ".kkkkkkkkkkkkkks",
    "..sssssssssssss.",
    "................",
}};

struct Ink {
  char key;
  std::uint8_t r, g, b, a;
};
constexpr std::array<Ink, 6> kInks{{
    {'k', 0x2b, 0x23, 0x3a, 0xff},  // frame
    {'w', 0xf6, 0xf0, 0xe2, 0xff},  // canvas
    {'r', 0xe0, 0x3c, 0x52, 0xff},  // heart
    {'d', 0x9e, 0x22, 0x3c, 0xff},  // heart's shade
    {'h', 0xff, 0xb8, 0xc0, 0xff},  // heart's light
    {'s', 0x00, 0x00, 0x00, 0x55},  // drop shadow
}};

const Ink* inkOf(char key) {
  for (const Ink& ink : kInks)
    if (ink.key == key) return &ink;
  return nullptr;
}

std::vector<std::uint8_t> iconPixels(int size) {
  const int scale = size / kCells;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (const Ink* ink = inkOf(kArt[y / scale][x / scale])) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
        p[0] = ink->r;
        p[1] = ink->g;
        p[2] = ink->b;
        p[3] = ink->a;
      }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: icongen SIZE OUT.png\n", stderr);
    return 2;
  }
  const int size = std::atoi(argv[1]);
  if (size < kCells || size % kCells != 0) {
    std::fprintf(stderr, "icongen: size %s is not a multiple of %d\n", argv[1], kCells);
    return 2;
  }
  auto png = dad::encodePng(iconPixels(size), size, size);
  if (!png) {
    std::fprintf(stderr, "icongen: %s\n", png.error().c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  if (!out.flush()) {
    std::fprintf(stderr, "icongen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
