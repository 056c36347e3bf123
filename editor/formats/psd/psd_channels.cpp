// Channel data: raw, PackBits rows, or zlib with and without row prediction. Sizes are
// checked against the bytes the file really holds before anything is allocated.

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "editor/formats/psd/psd_read_bytes.h"

namespace dad::psdread {
namespace {

enum Compression : std::uint16_t { kRaw = 0, kRle = 1, kZip = 2, kZipPredicted = 3 };

// Each side is widened before the product, since 50000 x 50000 would already overflow a 32-bit
// int.
std::size_t area(int width, int height) { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }

// A header byte n from 0 to 127 copies the next n + 1 bytes, a negative one repeats the next byte
// 1 - n times, and -128 does nothing. FE AA 00 BB gives AA AA AA BB: FE is -2, so three copies,
// then one literal. Both cases are cut to the input and to the row width, and a row that ends
// early leaves the rest of out as it was.
void unpackRow(std::span<const std::uint8_t> in, std::uint8_t* out, std::size_t width) {
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < in.size() && o < width) {
    const auto n = static_cast<std::int8_t>(in[i++]);
    if (n >= 0) {
      const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n) + 1, in.size() - i);
      const std::size_t kept = std::min(count, width - o);
      std::memcpy(out + o, in.data() + i, kept);
      i += count;
      o += kept;
    } else if (n != -128) {
      if (i >= in.size()) break;
      const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(1 - n), width - o);
      std::memset(out + o, in[i++], count);
      o += count;
    }
  }
}

// Row byte counts for `rows` rows, then the rows, each unpacked to `width` bytes.
void readRlePlanes(ByteReader& r, std::vector<Pixels>& planes, int width, int height) {
  // The counts of all planes stand together before the first row, so one table covers planes times
  // height rows.
  const std::size_t rows = planes.size() * static_cast<std::size_t>(height);
  r.need(rows * 2);
  std::vector<std::uint16_t> counts(rows);
  std::size_t total = 0;
  for (auto& c : counts) {
    c = r.u16();
    total += c;
  }
  r.need(total);
  // A row of PackBits takes at least two bytes per 128 pixels.
  const std::size_t minimum = static_cast<std::size_t>((width + 127) / 128) * 2;
  // Checked before the planes are allocated, so that tiny rows cannot claim a huge image. For a
  // width of 300 the minimum is three packets, 6 bytes.
  if (width > 0 && std::any_of(counts.begin(), counts.end(), [&](std::uint16_t c) { return c < minimum; })) {
    throw ReadError("PSD channel rows are shorter than the image");
  }
  std::size_t row = 0;
  for (Pixels& plane : planes) {
    // Zero-filled because unpackRow may stop before the end of a row.
    plane.assign(area(width, height), 0);
    for (int y = 0; y < height; ++y, ++row) {
      unpackRow(r.bytes(counts[row]), plane.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                static_cast<std::size_t>(width));
    }
  }
}

Pixels inflatePlane(std::span<const std::uint8_t> in, std::size_t size) {
  // Allocated before inflateInit, so a failed allocation leaves no zlib state to release.
  Pixels out(size, 0);
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw ReadError("PSD channel data cannot be inflated");
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 0xFFFFFFFFu));
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(size);
  const int rc = inflate(&zs, Z_FINISH);
  const bool full = zs.avail_out == 0;
  inflateEnd(&zs);
  // Besides a proper end of stream, a full output buffer counts as success, even if the stream has
  // more to give. A stream that ends early is accepted too, and the rest of the plane stays 0.
  if (rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && full) && !(rc == Z_OK && full)) {
    throw ReadError("PSD channel data cannot be inflated");
  }
  return out;
}

}  // namespace

Pixels readChannel(ByteReader& r, int width, int height) {
  const std::size_t size = area(width, height);
  if (size == 0 || r.remaining() == 0) return {};
  const std::uint16_t compression = r.u16();
  if (compression == kRaw) {
    auto b = r.bytes(size);
    return Pixels(b.begin(), b.end());
  }
  if (compression == kRle) {
    std::vector<Pixels> planes(1);
    readRlePlanes(r, planes, width, height);
    return std::move(planes[0]);
  }
  if (compression != kZip && compression != kZipPredicted) {
    throw ReadError("unknown PSD channel compression " + std::to_string(compression));
  }
  // zlib packs at most about 1032 bytes into one.
  if (size / 1032 > r.remaining()) throw ReadError("PSD channel data is shorter than the image");
  // The zlib forms take everything left in the reader, so for them it must be limited to this one
  // channel.
  Pixels plane = inflatePlane(r.bytes(r.remaining()), size);
  if (compression == kZipPredicted) {
    const auto w = static_cast<std::size_t>(width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
      std::uint8_t* row = plane.data() + y * w;
      // Every byte but a row's first holds the difference from its left neighbour, modulo 256:
      // 250, 10 becomes 250, 4. It must run left to right, because each step adds the value just
      // restored.
      for (std::size_t x = 1; x < w; ++x) row[x] = static_cast<std::uint8_t>(row[x] + row[x - 1]);
    }
  }
  return plane;
}

// Planes follow one compression word shared by all of them, unlike readChannel, where each channel
// has its own. The zlib forms are refused here.
std::vector<Pixels> readMergedPlanes(ByteReader& r, int width, int height, int channels) {
  const std::uint16_t compression = r.u16();
  std::vector<Pixels> planes(static_cast<std::size_t>(channels));
  const std::size_t size = area(width, height);
  if (compression == kRaw) {
    for (Pixels& plane : planes) {
      auto b = r.bytes(size);
      plane.assign(b.begin(), b.end());
    }
  } else if (compression == kRle) {
    readRlePlanes(r, planes, width, height);
  } else {
    throw ReadError("unknown PSD image compression " + std::to_string(compression));
  }
  return planes;
}

}  // namespace dad::psdread
