// The build's packer for the compiled-in file table:
//   pack_assets DIR LIST   writes the C++ table of the brotli streams (compress_asset's)
//                          that LIST names, one "key<TAB>stream file<TAB>shard" a line,
//                          into DIR: embedded_asset_table.cpp (the entries and their
//                          perfect-hash index) and embedded_asset_data_<shard>.cpp (the
//                          streams of that shard)
// The shards keep the large fonts apart, so changing an icon or the style sheet recompiles
// only the small data and the table. Files whose text did not change keep their time.

#include <brotli/decode.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/asset_index.h"
#include "config/tools/tool_files.h"

namespace {

using dad::config::AssetIndex;
using dad::config::tools::readFile;
using dad::config::tools::writeFile;

// The decompressed size, which the table records; the stream is checked on the way.
std::size_t decodedSize(const std::string& stream, const std::string& path) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  std::size_t inLeft = stream.size();
  const auto* next = reinterpret_cast<const std::uint8_t*>(stream.data());
  std::size_t total = 0;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  std::uint8_t buffer[1 << 16];
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t outLeft = sizeof buffer;
    std::uint8_t* out = buffer;
    result = BrotliDecoderDecompressStream(state, &inLeft, &next, &outLeft, &out, nullptr);
    total += sizeof buffer - outLeft;
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS || inLeft != 0) throw std::runtime_error(path + " is not one brotli stream");
  return total;
}

struct Entry {
  std::string key;
  std::string stream;
  std::string shard;
  std::size_t size = 0;
};

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    fields.push_back(line.substr(from, tab - from));
  fields.push_back(line.substr(from));
  return fields;
}

bool isIdentifier(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

std::vector<Entry> readList(const std::string& listPath) {
  std::istringstream lines(readFile(listPath));
  std::vector<Entry> entries;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    const auto fields = splitTabs(line);
    if (fields.size() != 3 || fields[0].empty() || fields[0][0] != '/' || !isIdentifier(fields[2]))
      throw std::runtime_error("bad list line: " + line);
    Entry e{fields[0], readFile(fields[1]), fields[2], 0};
    e.size = decodedSize(e.stream, fields[1]);
    entries.push_back(std::move(e));
  }
  return entries;
}

// Printable ASCII as itself, the rest as three-digit octal escapes, which never swallow
// the character after them. '?' is escaped too, so no "??" reads as a trigraph. (Bytes
// from 0x80 up left raw compile slower in clang, and GCC checks them as UTF-8.)
void appendLiteralChar(std::string& out, unsigned char c) {
  if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
    out += static_cast<char>(c);
    return;
  }
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\%03o", c);
  out += escape;
}

// String literals compile far faster than brace lists of numbers.
std::string literal(const std::string& bytes) {
  constexpr std::size_t kLine = 4096;
  std::string out;
  out.reserve(bytes.size() * 3 + bytes.size() / kLine * 4 + 4);
  out += "\"";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0 && i % kLine == 0) out += "\"\n    \"";
    appendLiteralChar(out, static_cast<unsigned char>(bytes[i]));
  }
  out += "\"";
  return out;
}

std::string numbers(const std::vector<std::uint32_t>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) out += (i % 16 == 0 ? "\n    " : " ") + std::to_string(values[i]) + ",";
  return out;
}

std::string dataName(std::size_t i) { return "kData" + std::to_string(i); }

std::string shardSource(const std::vector<Entry>& entries, const std::string& shard) {
  std::string out =
      "// Written by pack_assets at build time.\n"
      "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n\n"
      "namespace dad::config::asset_data {\n\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].shard != shard) continue;
    out += "// " + entries[i].key + "\nextern const char " + dataName(i) + "[];\nconst char " + dataName(i) +
           "[] =\n    " + literal(entries[i].stream) + ";\n\n";
  }
  return out + "}  // namespace dad::config::asset_data\n";
}

std::string tableSource(const std::vector<Entry>& entries, const AssetIndex& index) {
  std::string out =
      "// Written by pack_assets at build time.\n"
      "#include \"config/embedded_assets.h\"\n\n"
      "namespace dad::config {\nnamespace asset_data {\n";
  for (std::size_t i = 0; i < entries.size(); ++i) out += "extern const char " + dataName(i) + "[];\n";
  out += "}  // namespace asset_data\nnamespace {\n\nconstexpr EmbeddedAsset kEntries[] = {\n";
  for (std::size_t i = 0; i < entries.size(); ++i)
    out += "    {" + literal(entries[i].key) + ", {asset_data::" + dataName(i) + ", " +
           std::to_string(entries[i].stream.size()) + "}, " + std::to_string(entries[i].size) + "},\n";
  out += "};\nconstexpr std::uint32_t kSeeds[] = {" + numbers(index.seeds) + "\n};\n";
  out += "constexpr std::uint32_t kSlots[] = {" + numbers(index.slots) + "\n};\n\n}  // namespace\n\n";
  out +=
      "const EmbeddedAssetTable& embeddedAssetTable() {\n"
      "  static constexpr EmbeddedAssetTable table{kEntries, kSeeds, kSlots};\n"
      "  return table;\n}\n\n}  // namespace dad::config\n";
  return out;
}

void writeIfChanged(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (in && std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == text) return;
  writeFile(path, text);
}

void writeTable(const std::string& dir, const std::string& listPath) {
  const std::vector<Entry> entries = readList(listPath);
  if (entries.empty()) throw std::runtime_error("the list names no file");
  std::vector<std::string> keys;
  std::set<std::string> shards;
  for (const auto& e : entries) {
    keys.push_back(e.key);
    shards.insert(e.shard);
  }
  const auto index = dad::config::buildAssetIndex(keys);
  if (!index) throw std::runtime_error("the list holds a key twice");
  for (const auto& shard : shards)
    writeIfChanged(dir + "/embedded_asset_data_" + shard + ".cpp", shardSource(entries, shard));
  writeIfChanged(dir + "/embedded_asset_table.cpp", tableSource(entries, *index));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pack_assets DIR LIST\n";
    return 2;
  }
  try {
    writeTable(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "pack_assets: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
