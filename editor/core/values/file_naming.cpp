/*
 * Checks and fills file name templates, validates export folders, and builds the default names of
 * sequences and GIFs. One scanner splits templates for both checking and filling, so the two agree
 * on what a token is. Filling sanitises each value, then tidies the separators left around empty
 * ones; sequence and GIF names skip the templates and join sanitised parts directly. The functions
 * keep no state, and filling does not repeat the validation.
 */
#include "editor/core/values/file_naming.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

constexpr std::string_view kUnsafeFileChars = "\\:*?\"<>|/";
constexpr std::string_view kSeparatorChars = "_-";

bool isKnownToken(std::string_view name) {
  return std::find(templateTokens.begin(), templateTokens.end(), name) != templateTokens.end();
}

// Calls `onToken(inside)` for every "{...}" run and `onText(text)` for the text between.
template <typename OnText, typename OnToken>
void scanTemplate(std::string_view templ, OnText onText, OnToken onToken) {
  std::size_t pos = 0;
  while (pos < templ.size()) {
    const std::size_t open = templ.find('{', pos);
    // An unclosed '{' ends the scan and stays literal: "a{tag}b{c" gives text "a", token "tag",
    // text "b{c".
    const std::size_t close = open == std::string_view::npos ? open : templ.find('}', open + 1);
    if (close == std::string_view::npos) break;
    onText(templ.substr(pos, open - pos));
    onToken(templ.substr(open + 1, close - open - 1));
    pos = close + 1;
  }
  if (pos < templ.size()) onText(templ.substr(pos));
}

bool isSeparator(char c) { return kSeparatorChars.find(c) != std::string_view::npos; }

// The first separator of a run wins: "a-_b" becomes "a-b".
std::string collapseSeparators(std::string_view text) {
  std::string out;
  for (char c : text)
    if (!(isSeparator(c) && !out.empty() && isSeparator(out.back()))) out.push_back(c);
  return out;
}

std::string trimSeparators(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kSeparatorChars);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kSeparatorChars);
  return std::string(text.substr(first, last - first + 1));
}

// Only an empty name becomes "untitled"; "?" has a character to replace and gives "_".
std::string baseOrUntitled(std::string_view baseName) {
  std::string base = sanitizeFileName(baseName);
  return base.empty() ? "untitled" : base;
}

bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

std::optional<std::string> validateTemplate(const Json& value) {
  // The type test comes first because get_ref throws on a value that is no string.
  if (!value.is_string() || jsTrim(value.get_ref<const std::string&>()).empty())
    return "template must not be empty";
  const std::string& templ = value.get_ref<const std::string&>();
  if (templ.find_first_of("/\\") != std::string::npos)
    return "template must not contain '/' (use dir for subfolders)";
  std::string unknown;
  scanTemplate(
      templ, [](std::string_view) {},
      [&](std::string_view inside) {
        if (isKnownToken(inside)) return;
        if (!unknown.empty()) unknown += ", ";
        unknown += "{" + std::string(inside) + "}";
      });
  if (unknown.empty()) return std::nullopt;
  return "unknown template token(s): " + unknown +
         " (known: {title} {tag} {layer} {frame} {frame0})";
}

std::optional<std::string> validateRecipeDir(const Json& value) {
  if (!value.is_string()) return "dir must be a string";
  const std::string& dir = value.get_ref<const std::string&>();
  if (dir.empty()) return std::nullopt;
  if (dir.find('\\') != std::string::npos) return "dir must use '/' separators";
  const bool driveLetter = dir.size() >= 2 && dir[1] == ':' &&
                           ((dir[0] >= 'A' && dir[0] <= 'Z') || (dir[0] >= 'a' && dir[0] <= 'z'));
  if (dir[0] == '/' || driveLetter) return "dir must be relative to the document folder";
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = dir.find('/', start);
    // A trailing slash, as in "a/", leaves start at the end of the text, where substr gives one
    // last empty segment, so it is refused like "a//b".
    const std::string_view segment =
        std::string_view(dir).substr(start, slash == std::string::npos ? slash : slash - start);
    if (segment.empty() || segment == "." || segment == "..")
      return "dir must be plain relative segments (no '', '.', or '..')";
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return std::nullopt;
}

std::string defaultTemplate(std::string_view kind) {
  return kind == "sequence" ? "{title}_{tag}_{layer}_{frame}" : "{title}_{tag}_{layer}";
}

std::string appendTemplateTokens(std::string_view templ, const std::vector<std::string>& tokens) {
  std::string out(templ);
  for (const std::string& token : tokens) {
    const std::string mark = "{" + token + "}";
    // Searching the growing result, not the original, means a token listed twice is added once.
    if (out.find(mark) == std::string::npos) out += "_" + mark;
  }
  return out;
}

std::string fillTemplate(std::string_view templ, const TemplateValues& values) {
  std::string filled;
  scanTemplate(
      templ, [&](std::string_view text) { filled += text; },
      [&](std::string_view name) {
        const auto it = values.find(name);
        if (it != values.end()) filled += sanitizeFileName(it->second);
      });
  // Without a tag, "{title}_{tag}_{layer}" can fill to "hero__arm", which collapses to "hero_arm".
  // Separator runs inside values shrink too, and a result of separators alone ends as "untitled".
  std::string out = trimSeparators(collapseSeparators(filled));
  return out.empty() ? "untitled" : out;
}

std::string sanitizeFileName(std::string_view text) {
  std::string out(text);
  // Replacement is byte for byte, so the length stays. The unsigned cast keeps UTF-8 bytes of 128
  // and up from reading as negative, hence below 32, where char is signed.
  for (char& c : out)
    if (kUnsafeFileChars.find(c) != std::string_view::npos ||
        static_cast<unsigned char>(c) < 32)
      c = '_';
  return out;
}

int frameNumberWidth(std::size_t frameCount) {
  return std::max<int>(3, static_cast<int>(std::to_string(frameCount).size()));
}

std::string paddedFrameNumber(std::size_t n, int width) {
  std::string digits = std::to_string(n);
  // The test also keeps the subtraction from wrapping; a longer number stays whole, so 1234 at
  // width 3 is "1234".
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return digits;
}

std::vector<SequenceFileName> sequenceFileNames(const Document& doc,
                                                const SequenceNameOptions& options) {
  std::vector<std::string> ids;
  if (options.frameIds) {
    ids = *options.frameIds;
  } else {
    for (const FrameP& f : doc.frames) ids.push_back(f->id);
  }
  const std::string prefix = baseOrUntitled(options.baseName) + "_" +
                             (hasText(options.tagName) ? sanitizeFileName(*options.tagName) + "_"
                                                       : std::string());
  // Numbers follow the position in the list, from 1, not the timeline, and the width comes from
  // the list's length: 12 chosen frames of "hero" tagged "walk" run from "hero_walk_001.png" to
  // "hero_walk_012.png".
  const int width = frameNumberWidth(ids.size());
  std::vector<SequenceFileName> out;
  out.reserve(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i)
    out.push_back({ids[i], prefix + paddedFrameNumber(i + 1, width) + ".png"});
  return out;
}

std::string gifFileName(std::string_view baseName, const std::optional<std::string>& tagName) {
  const std::string base = baseOrUntitled(baseName);
  // An empty tag counts as none, giving "hero.gif" rather than "hero_.gif".
  return hasText(tagName) ? base + "_" + sanitizeFileName(*tagName) + ".gif" : base + ".gif";
}

}  // namespace dad
