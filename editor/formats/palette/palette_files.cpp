/*
 * Reads palettes from text into one result type, and takes a catalogue slug out of user input.
 * Each parser stops at the first bad entry and returns a failure with a message, so a caller never
 * gets half a palette. On success the colours are lower-case hex with "#", and the names list has
 * exactly one entry, possibly none, per colour. The parsers touch neither disk nor network.
 */
#include "editor/formats/palette/palette_files.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"
#include "editor/formats/document/json_nesting.h"

namespace dad {

namespace {

PaletteFileResult failure(std::string message) {
  PaletteFileResult r;
  r.error = std::move(message);
  return r;
}

PaletteFileResult success(std::vector<std::string> colors, std::vector<std::optional<std::string>> names,
                          std::optional<std::string> title) {
  PaletteFileResult r;
  r.ok = true;
  r.colors = std::move(colors);
  r.names = std::move(names);
  r.title = std::move(title);
  return r;
}

// Lines split at LF with an optional CR before it, each trimmed.
std::vector<std::string> trimmedLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The "<=" keeps the last piece even when it is empty: "a" and a newline give "a" and "", and
  // empty text gives one empty line. Blank lines stay in the list so that indexes still match line
  // numbers.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(jsTrim(line));
    start = end + 1;
  }
  return lines;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast is needed because tolower is undefined for negative char values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isHexDigits(std::string_view s) {
  // Six digits are a colour, eight a colour with alpha; the short three-digit form is refused.
  return (s.size() == 6 || s.size() == 8) &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// substr stops at the end of a short text, which then simply compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// "Name", "Columns" or "Channels", blanks, ":", blanks, value.
std::optional<std::pair<std::string, std::string>> gplHeader(std::string_view line) {
  for (std::string_view key : {"name", "columns", "channels"}) {
    if (line.size() < key.size() || lower(line.substr(0, key.size())) != key) continue;
    std::size_t i = key.size();
    while (i < line.size() && isBlank(line[i])) ++i;
    // Without a colon the line is no header, and the caller goes on to read it as a colour.
    if (i >= line.size() || line[i] != ':') continue;
    return std::make_pair(std::string(key), jsTrim(line.substr(i + 1)));
  }
  return std::nullopt;
}

struct GplColour {
  int channels[3];
  std::string rest;
};

// Three numbers of one to three digits separated by white space, then an optional name.
std::optional<GplColour> gplColour(std::string_view line) {
  GplColour out{};
  std::size_t i = 0;
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      std::size_t before = i;
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      if (i == before) return std::nullopt;
    }
    std::size_t digits = 0;
    int value = 0;
    // Reading stops after a fourth digit, which is enough to refuse the number and keeps value at
    // 9999 or less.
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && digits < 4) {
      value = value * 10 + (line[i] - '0');
      ++i;
      ++digits;
    }
    if (digits < 1 || digits > 3) return std::nullopt;
    out.channels[k] = value;
  }
  // Refuses text stuck to the third number: "255 0 0 Red" has a name, "255 0 0Red" is an error.
  if (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) return std::nullopt;
  out.rest = jsTrim(line.substr(i));
  return out;
}

// Two digits, high half first: 175 is 10 * 16 + 15 and gives "af". Values over 255 would lose
// their upper bits, so the caller checks the range first.
std::string hexByte(int v) {
  static const char* digits = "0123456789abcdef";
  return {digits[(v >> 4) & 15], digits[v & 15]};
}

std::optional<std::string> percentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits are checked before stoi runs, so it cannot throw on them; a "%" too close to the
    // end is refused.
    if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
      return std::nullopt;
    out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
    i += 2;
  }
  // Escapes must decode to UTF-8 text.
  for (std::size_t pos = 0; pos < out.size();) {
    // The loop has no step of its own and relies on decodeUtf8At to move pos on.
    if (decodeUtf8At(out, pos) == 0xFFFD) return std::nullopt;
  }
  return out;
}

// Lower-case letters, digits and "-", but no "-" in front: "pico-8" passes, "-pico" does not.
// Callers lower the text first.
bool isSlug(std::string_view s) {
  auto ok = [](char c, bool first) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (!first && c == '-');
  };
  if (s.empty() || !ok(s[0], true)) return false;
  return std::all_of(s.begin() + 1, s.end(), [&](char c) { return ok(c, false); });
}

}  // namespace

PaletteFileResult parsePaletteFile(std::string_view fileName, std::string_view text) {
  // Lowered for the extension test only; the message shows the name as given.
  std::string name = lower(fileName);
  auto endsWith = [&](std::string_view ext) {
    return name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
  };
  if (endsWith(".hex")) return parseHexPalette(text);
  if (endsWith(".gpl")) return parseGplPalette(text);
  return failure("unsupported palette file: " + std::string(fileName) + " (.hex / .gpl)");
}

PaletteFileResult parseHexPalette(std::string_view text) {
  std::vector<std::string> colors;
  auto lines = trimmedLines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    // "#" opens a colour in this format, not a comment as in .gpl.
    if (line.empty() || startsWith(line, ";") || startsWith(line, "//")) continue;
    std::string_view digits = line;
    if (startsWith(digits, "#")) digits.remove_prefix(1);
    if (!isHexDigits(digits))
      return failure(".hex line " + std::to_string(n + 1) + " is not a hex color: \"" + line + "\"");
    colors.push_back("#" + lower(digits));
  }
  if (colors.empty()) return failure(".hex file contains no colors");
  std::vector<std::optional<std::string>> names(colors.size());
  return success(std::move(colors), std::move(names), std::nullopt);
}

PaletteFileResult parseGplPalette(std::string_view text) {
  auto lines = trimmedLines(text);
  std::size_t n = 0;
  while (n < lines.size() && lines[n].empty()) ++n;
  if (n >= lines.size() || lower(lines[n]) != "gimp palette")
    return failure(".gpl file must start with \"GIMP Palette\"");
  std::vector<std::string> colors;
  std::vector<std::optional<std::string>> names;
  std::optional<std::string> title;
  // Starts on the line after the signature, which may itself follow blank lines.
  for (++n; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const std::string number = std::to_string(n + 1);
    if (line.empty() || startsWith(line, "#")) continue;
    // Headers are accepted between colours too. A later Name replaces an earlier one, and an empty
    // Name clears the title; the other headers are skipped.
    if (auto header = gplHeader(line)) {
      if (header->first == "name") title = header->second.empty() ? std::nullopt : std::optional(header->second);
      continue;
    }
    auto colour = gplColour(line);
    if (!colour) return failure(".gpl line " + number + " is not \"R G B [name]\": \"" + line + "\"");
    // Three digits allow up to 999, so the range is checked here.
    if (std::any_of(std::begin(colour->channels), std::end(colour->channels), [](int v) { return v > 255; }))
      return failure(".gpl line " + number + " has a channel over 255");
    colors.push_back("#" + hexByte(colour->channels[0]) + hexByte(colour->channels[1]) +
                     hexByte(colour->channels[2]));
    if (colour->rest.empty() || colour->rest == "Untitled") names.push_back(std::nullopt);
    else names.push_back(colour->rest);
  }
  if (colors.empty()) return failure(".gpl file contains no colors");
  return success(std::move(colors), std::move(names), std::move(title));
}

std::optional<std::string> parseLospecSlug(std::string_view input, std::string_view host) {
  std::string text = jsTrim(input);
  if (text.empty()) return std::nullopt;
  // Without "/" or "." the input can only be a bare slug; anything else is read as a web address.
  if (text.find('/') == std::string::npos && text.find('.') == std::string::npos) {
    std::string slug = lower(text);
    return isSlug(slug) ? std::optional(slug) : std::nullopt;
  }
  // Lets users leave the scheme out.
  std::string address = text.find("://") == std::string::npos ? "https://" + text : text;
  std::size_t schemeEnd = address.find("://");
  std::string scheme = lower(address.substr(0, schemeEnd));
  if (scheme.empty() || !std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      }))
    return std::nullopt;
  std::string rest = address.substr(schemeEnd + 3);
  std::replace(rest.begin(), rest.end(), '\\', '/');  // web addresses treat "\" as "/"
  std::size_t pathStart = rest.find_first_of("/?#");
  std::string authority = lower(rest.substr(0, pathStart));
  std::string path = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
  path = path.substr(0, path.find_first_of("?#"));
  // Drops a user part, so that only the host and port are compared.
  if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  // Only the scheme's own default port is dropped; any other stays in the text and makes the host
  // comparison fail.
  const std::string defaultPort = scheme == "https" ? ":443" : scheme == "http" ? ":80" : "";
  if (!defaultPort.empty() && authority.size() > defaultPort.size() &&
      authority.compare(authority.size() - defaultPort.size(), defaultPort.size(), defaultPort) == 0)
    authority.resize(authority.size() - defaultPort.size());
  std::string bare = lower(host);
  if (authority != bare && authority != "www." + bare) return std::nullopt;
  const std::string prefix = "/palette-list/";
  if (!startsWith(path, prefix)) return std::nullopt;
  std::string segment = path.substr(prefix.size());
  // Exactly one segment may follow the prefix, so a trailing "/" is refused as well.
  if (segment.empty() || segment.find('/') != std::string::npos) return std::nullopt;
  // A path of "/palette-list/Pico-8.hex" has the segment "Pico-8.hex", which is cut to "Pico-8"
  // and ends as "pico-8".
  for (std::string_view ending : {".hex", ".json"})
    if (segment.size() > ending.size() &&
        segment.compare(segment.size() - ending.size(), ending.size(), ending) == 0) {
      segment.resize(segment.size() - ending.size());
      break;
    }
  // Decoded only after the path is split, so an escaped "/" does not divide segments; isSlug then
  // refuses it.
  auto decoded = percentDecoded(segment);
  if (!decoded) return std::nullopt;
  std::string slug = lower(*decoded);
  return isSlug(slug) ? std::optional(slug) : std::nullopt;
}

namespace {
using J = Json;
}  // namespace

PaletteFileResult parseLospecPalette(std::string_view text) {
  // Measured on the raw text, before any value is built from it.
  if (jsonNestsDeeperThan(text))
    return failure("Lospec response nests more than " + std::to_string(kMaxJsonNesting) + " levels deep");
  // The last argument turns exceptions off; bad text gives a discarded value instead.
  J reply = J::parse(text.begin(), text.end(), nullptr, false);
  if (reply.is_discarded()) return failure("Lospec response is not JSON");
  auto colorsIt = reply.is_object() ? reply.find("colors") : reply.end();
  if (!reply.is_object() || colorsIt == reply.end() || !colorsIt->is_array())
    return failure("Lospec response has no colors array");
  std::vector<std::string> colors;
  for (const J& entry : *colorsIt) {
    // The type is tested first because get_ref throws on a mismatch. Entries must come without
    // "#", unlike lines of a .hex file.
    if (!entry.is_string() || !isHexDigits(entry.get_ref<const std::string&>()))
      return failure("Lospec response has a non-hex color: " + jsJsonText(&entry));
    colors.push_back("#" + lower(entry.get_ref<const std::string&>()));
  }
  if (colors.empty()) return failure("Lospec palette contains no colors");
  std::optional<std::string> title;
  // The title is optional: a missing, blank or non-text name is passed over without failing the
  // palette.
  if (auto name = reply.find("name"); name != reply.end() && name->is_string()) {
    std::string trimmed = jsTrim(name->get_ref<const std::string&>());
    if (!trimmed.empty()) title = trimmed;
  }
  std::vector<std::optional<std::string>> names(colors.size());
  return success(std::move(colors), std::move(names), std::move(title));
}

}  // namespace dad
