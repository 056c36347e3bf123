/*
 * Byte-wise helpers that cut names out of paths and compare or replace their characters. Case
 * folding and the control test touch ASCII only, so the bytes of other UTF-8 letters pass through
 * unchanged.
 */
#include "editor/state/files/path_names.h"

#include <algorithm>

namespace dad {

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isControlByte(char c) {
  // Where char is signed, bytes from 0x80 up are negative and would wrongly count as below 0x20.
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

}  // namespace

std::string baseName(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string withoutExtension(std::string_view name) {
  // Only the last dot cuts: "a.tar.gz" gives "a.tar", and ".png" gives an empty name.
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

bool endsWithNoCase(std::string_view name, std::string_view suffix) {
  // Without this check a longer suffix would make the iterator below step before the start of the
  // name.
  if (suffix.size() > name.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) { return asciiLower(a) == asciiLower(b); });
}

std::string withoutSuffix(std::string_view name, std::string_view suffix) {
  return std::string(endsWithNoCase(name, suffix) ? name.substr(0, name.size() - suffix.size()) : name);
}

bool holdsControlCharacter(std::string_view text) { return std::any_of(text.begin(), text.end(), isControlByte); }

std::string withoutControlCharacters(std::string name) {
  std::replace_if(name.begin(), name.end(), isControlByte, '_');
  return name;
}

}  // namespace dad
