// The build's compressor for the compiled-in file table:
//   compress_asset IN OUT   writes IN as one brotli stream
// It runs once per file, so a changed input costs only its own stream.

#include <brotli/encode.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "config/tools/tool_files.h"

namespace {

using dad::config::tools::readFile;
using dad::config::tools::writeFile;

bool endsWith(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

BrotliEncoderMode modeFor(const std::string& path) {
  if (endsWith(path, ".woff2") || endsWith(path, ".ttf") || endsWith(path, ".otf")) return BROTLI_MODE_FONT;
  if (endsWith(path, ".svg") || endsWith(path, ".json")) return BROTLI_MODE_TEXT;
  return BROTLI_MODE_GENERIC;
}

// The highest quality, but past a megabyte quality 9 comes within a tenth of its size in a
// seventh of the time (the pixel font: 13 s against 2 s).
int qualityFor(std::size_t size) { return size > (std::size_t{1} << 20) ? 9 : BROTLI_MAX_QUALITY; }

std::string compress(const std::string& bytes, BrotliEncoderMode mode) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(qualityFor(bytes.size()), BROTLI_MAX_WINDOW_BITS, mode, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data())))
    throw std::runtime_error("brotli could not compress the file");
  out.resize(size);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: compress_asset IN OUT\n";
    return 2;
  }
  try {
    writeFile(argv[2], compress(readFile(argv[1]), modeFor(argv[1])));
  } catch (const std::exception& e) {
    std::cerr << "compress_asset: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
