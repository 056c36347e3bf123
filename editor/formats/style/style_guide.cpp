/*
 * Reads a style guide's front matter into JSON rules and merges the rules of several guides.
 * parseStyleGuide splits the text into lines, finds the two fences and hands the lines between
 * them to parseFrontMatter, which first reduces them to records of indent and text. parseYamlMap
 * and parseYamlList then walk those records by index, each returning where it stopped so that its
 * caller can go on from there. Problems are added to a shared warnings list while parsing
 * continues. The "canon" and "templates" lists leave the rules before any merge, because they are
 * joined across guides whereas other lists are replaced.
 */
#include "editor/formats/style/style_guide.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"

namespace dad {

namespace {

bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

bool guideStartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Accepts \n, \r and \r\n as line ends. The last piece is added even when empty, so the result
// always has at least one line and parseStyleGuide can read the first without a test.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  lines.push_back(std::move(line));
  return lines;
}

// Blanks may follow the three dashes, but a fourth dash makes it an ordinary line.
bool isFence(std::string_view line) { return guideStartsWith(line, "---") && jsTrim(line.substr(3)).empty(); }

std::size_t leadingBlanks(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && isBlankChar(line[n])) ++n;
  return n;
}

// The space is required, so "-5" is not an item; a bare "-" is an item with an empty value.
bool isListItem(std::string_view text) { return text == "-" || guideStartsWith(text, "- "); }

bool isQuoted(std::string_view t) {
  // The length test keeps a single quote mark from counting as both ends, and lets callers cut two
  // characters without going below zero.
  return t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front();
}

// Moves i past the digits and tells whether there were any.
bool digitsAt(std::string_view t, std::size_t& i) {
  const std::size_t from = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  return i > from;
}

// Optional sign, digits with an optional fraction (or a point and digits), optional exponent.
bool isNumberText(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (digitsAt(t, i)) {
    if (i < t.size() && t[i] == '.') {
      ++i;
      // The result is ignored on purpose: "5." is a number, while "." alone is refused below.
      digitsAt(t, i);
    }
  } else {
    if (i >= t.size() || t[i] != '.') return false;
    ++i;
    if (!digitsAt(t, i)) return false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digitsAt(t, i)) return false;
  }
  // Text left over means it is no number, so "12px" stays text.
  return i == t.size();
}

std::vector<YamlRecord> recordsOf(std::span<const std::string> lines) {
  std::vector<YamlRecord> records;
  for (const std::string& line : lines) {
    // The comment goes first, so a line holding nothing else trims to empty and leaves no record.
    // Blank and comment lines therefore never end a block, whatever their indent.
    const std::string cut = stripYamlComment(line);
    std::string text = jsTrim(cut);
    if (text.empty()) continue;
    // A tab counts as one blank, the same as a space. The raw line is kept for the warnings.
    records.push_back({leadingBlanks(cut), std::move(text), line});
  }
  return records;
}

void appendNew(std::vector<std::string>& out, std::set<std::string>& seen, const std::vector<std::string>& items) {
  for (const std::string& item : items)
    if (seen.insert(item).second) out.push_back(item);
}

}  // namespace

std::string stripYamlComment(std::string_view line) {
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      // A "#" inside a word or inside quotes is kept: "a: b#c" stays whole, and "ink: '#fff' #
      // dark" loses only its last part. Unquoted, "ink: #fff" is cut to "ink: ".
      return std::string(line.substr(0, i));
    }
  }
  return std::string(line);
}

std::string unquote(std::string_view text) {
  return std::string(isQuoted(text) ? text.substr(1, text.size() - 2) : text);
}

// The words are compared with their quotes still on, so "true" in quotes is text and not a
// boolean. An empty text gives null.
Json parseYamlScalar(std::string_view raw) {
  const std::string t = jsTrim(raw);
  if (t.empty() || t == "null" || t == "~") return nullptr;
  if (t == "true") return true;
  if (t == "false") return false;
  if (isQuoted(t)) return t.substr(1, t.size() - 2);
  // The form is checked before strtod, which would also take hexadecimal, "inf" and "nan". Every
  // number becomes a double.
  if (isNumberText(t)) {
    const double v = std::strtod(t.c_str(), nullptr);
    // A number too large for a double, such as 1e999, comes out infinite and stays text instead.
    if (std::isfinite(v)) return v;
  }
  return t;
}

std::vector<std::string> splitInlineList(std::string_view text) {
  std::vector<std::string> pieces;
  std::string piece;
  char quote = 0;
  for (const char c : text) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ',') {
      pieces.push_back(std::move(piece));
      piece.clear();
      continue;
    }
    piece += c;
  }
  // The last piece is added even when empty, so "a," gives two pieces and the second reads as
  // null.
  pieces.push_back(std::move(piece));
  return pieces;
}

Json parseYamlValue(std::string_view text, YamlWarnings& warnings) {
  const std::string t(text);
  if (guideStartsWith(t, "[")) {
    // A lone "[" also ends here, so the cut of two characters below always has two to take.
    if (t.back() != ']') {
      warnings.push_back("unclosed inline list: " + t);
      return t;
    }
    const std::string inside = jsTrim(std::string_view(t).substr(1, t.size() - 2));
    Json list = Json::array();
    // Without this an empty list would hold one null, since splitInlineList gives one piece for an
    // empty text.
    if (inside.empty()) return list;
    for (const std::string& piece : splitInlineList(inside)) list.push_back(parseYamlScalar(piece));
    return list;
  }
  if (guideStartsWith(t, "{")) {
    warnings.push_back("inline maps are not supported: " + t);
    return t;
  }
  return parseYamlScalar(t);
}

std::pair<Json, std::size_t> parseYamlList(std::span<const YamlRecord> records, std::size_t start,
                                           std::size_t indent, YamlWarnings& warnings) {
  Json list = Json::array();
  std::size_t i = start;
  // Stops at the first record with another indent or without a dash and leaves it to the caller. A
  // line indented deeper than the items therefore ends the list.
  for (; i < records.size() && records[i].indent == indent && isListItem(records[i].text); ++i) {
    std::string_view item = std::string_view(records[i].text).substr(1);
    // A bare "-" leaves nothing here and becomes null; "- a: b" becomes the text "a: b", not a
    // map.
    item.remove_prefix(leadingBlanks(item));
    list.push_back(parseYamlValue(item, warnings));
  }
  return {std::move(list), i};
}

std::pair<Json, std::size_t> parseYamlMap(std::span<const YamlRecord> records, std::size_t start,
                                          std::size_t indent, YamlWarnings& warnings) {
  Json map = Json::object();
  std::size_t i = start;
  // A shallower record ends this map and belongs to an outer one. Each turn uses up at least one
  // record, nested calls included, so the loop comes to an end.
  while (i < records.size() && records[i].indent >= indent) {
    const YamlRecord& r = records[i];
    // Deeper records that belong to a key are consumed with it below, so one met here follows a
    // complete value or another skipped line.
    if (r.indent > indent) {
      warnings.push_back("unexpected indent: " + jsTrim(r.raw));
      ++i;
      continue;
    }
    // The first colon splits the line, with or without a space after it: "a:b: c" has the key a
    // and the value "b: c".
    const std::size_t colon = r.text.find(':');
    if (colon == std::string::npos || colon == 0) {
      warnings.push_back("not a key: line: " + jsTrim(r.raw));
      ++i;
      continue;
    }
    const std::string key = unquote(jsTrim(std::string_view(r.text).substr(0, colon)));
    const std::string rest = jsTrim(std::string_view(r.text).substr(colon + 1));
    // From here i is the record after the key, which decides whether an empty value opens a block.
    ++i;
    if (!rest.empty()) {
      map[key] = parseYamlValue(rest, warnings);
    } else if (i < records.size() && records[i].indent > indent) {
      // The first record of the block sets its indent and its kind, so any width works: "sizes:"
      // at 0 followed by "- 4" at 2 is read as a list at indent 2.
      auto [block, next] = isListItem(records[i].text)
                               ? parseYamlList(records, i, records[i].indent, warnings)
                               : parseYamlMap(records, i, records[i].indent, warnings);
      map[key] = std::move(block);
      i = next;
    } else {
      // No deeper record follows, so the key is kept with null. A list written at the key's own
      // indent is not its block.
      map[key] = nullptr;
    }
  }
  return {std::move(map), i};
}

Json parseFrontMatter(std::span<const std::string> lines, YamlWarnings& warnings) {
  const std::vector<YamlRecord> records = recordsOf(lines);
  if (records.empty()) return Json::object();
  // The first record sets the base indent, so front matter indented evenly throughout reads the
  // same as at the margin.
  return parseYamlMap(records, 0, records.front().indent, warnings).first;
}

std::vector<std::string> takeStringList(Json& rules, const char* key) {
  std::vector<std::string> out;
  if (!rules.is_object()) return out;
  const auto it = rules.find(key);
  if (it == rules.end()) return out;
  if (it->is_string()) {
    out.push_back(it->get<std::string>());
  } else if (it->is_array()) {
    for (const Json& item : *it)
      if (item.is_string()) out.push_back(item.get<std::string>());
  }
  // Erased only after the copy, as the iterator is of no use afterwards. Items that are not text
  // are dropped with the key.
  rules.erase(it);
  return out;
}

Json deepMerge(const Json& base, const Json& over) {
  Json merged = base;
  for (const auto& [key, value] : over.items()) {
    const auto it = merged.find(key);
    // Both sides must be maps to merge: {a: {x: 1, y: 2}} under {a: {y: 3}} gives {a: {x: 1, y:
    // 3}}. Anything else from over replaces the old value, null included.
    if (it != merged.end() && it->is_object() && value.is_object())
      *it = deepMerge(*it, value);
    else
      merged[key] = value;
  }
  return merged;
}

StyleGuide parseStyleGuide(std::string_view text) {
  if (guideStartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::vector<std::string> lines = splitLines(text);
  StyleGuide guide;
  std::size_t bodyStart = 0;
  if (isFence(lines.front())) {
    std::size_t close = 1;
    while (close < lines.size() && !isFence(lines[close])) ++close;
    if (close < lines.size()) {
      guide.rules = parseFrontMatter(std::span(lines).subspan(1, close - 1), guide.warnings);
      bodyStart = close + 1;
    } else {
      // bodyStart stays 0, so the whole text counts as body and the rules stay unset.
      guide.warnings.push_back("unclosed frontmatter fence");
    }
  }
  if (guide.rules) {
    guide.canon = takeStringList(*guide.rules, "canon");
    guide.templates = takeStringList(*guide.rules, "templates");
  }
  for (std::size_t i = bodyStart; i < lines.size() && !guide.hasBody; ++i)
    guide.hasBody = !jsTrim(lines[i]).empty();
  return guide;
}

MergedStyleGuide mergeStyleGuides(std::span<const StyleGuide> guides) {
  MergedStyleGuide merged;
  // Runs from the farthest guide to the nearest, so each nearer one is laid over the result so
  // far. The rules stay unset when no guide has any.
  for (auto it = guides.rbegin(); it != guides.rend(); ++it)
    if (it->rules) merged.rules = deepMerge(merged.rules.value_or(Json::object()), *it->rules);
  std::set<std::string> seenCanon, seenTemplates;
  // Runs nearest first, and the first sight of an entry fixes its place: [a, b] then [b, c] gives
  // a, b, c.
  for (const StyleGuide& g : guides) {
    appendNew(merged.canon, seenCanon, g.canon);
    appendNew(merged.templates, seenTemplates, g.templates);
  }
  return merged;
}

}  // namespace dad
