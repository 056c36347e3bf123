/*
 * Builds one table per language from the per-area adders and answers lookups in it. On the first
 * request for a language, stringTable runs that language's adder from each area through a
 * TableBuilder, then keeps the finished table for the rest of the program. lookup returns a text
 * entry as it stands or calls a function entry with its arguments. The arg helpers read those
 * arguments leniently: a missing one counts as an empty text, 0 or false instead of failing.
 */
#include "editor/strings/string_table.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "editor/core/values/js_value.h"
#include "editor/core/values/number_text.h"
#include "editor/strings/area_tables.h"

namespace dad::strings {

namespace {

// Both text and fn end here, and format goes through fn, so no entry escapes the duplicate check.
void add(StringTable& table, std::string_view key, Entry entry) {
  // A key written twice is a slip in a table file; building fails loudly at start-up.
  if (!table.entries.emplace(std::string(key), std::move(entry)).second)
    throw std::logic_error("string table key defined twice: " + std::string(key));
}

using Adder = void (*)(TableBuilder&);

struct AreaAdders {
  Adder en;
  Adder ja;
};

// An area takes part only if it is listed here. The order does not affect the finished table,
// since keys must be unique across areas.
constexpr AreaAdders kAreas[] = {
    {en::addMenuStrings, ja::addMenuStrings},
    {en::addUpdateStrings, ja::addUpdateStrings},
    {en::addDialogStrings, ja::addDialogStrings},
    {en::addSymmetryStrings, ja::addSymmetryStrings},
    {en::addTileStrings, ja::addTileStrings},
    {en::addHintStrings, ja::addHintStrings},
    {en::addToolStrings, ja::addToolStrings},
    {en::addLassoFillStrings, ja::addLassoFillStrings},
    {en::addNoticeStrings, ja::addNoticeStrings},
    {en::addCommonStrings, ja::addCommonStrings},
    {en::addDeformStrings, ja::addDeformStrings},
    {en::addTabStrings, ja::addTabStrings},
    {en::addFloatStrings, ja::addFloatStrings},
    {en::addUnderlayStrings, ja::addUnderlayStrings},
    {en::addCanvasStrings, ja::addCanvasStrings},
    {en::addResizeStrings, ja::addResizeStrings},
    {en::addFrameOrderStrings, ja::addFrameOrderStrings},
    {en::addOpErrorStrings, ja::addOpErrorStrings},
    {en::addTerrainErrorStrings, ja::addTerrainErrorStrings},
    {en::addAutotileErrorStrings, ja::addAutotileErrorStrings},
    {en::addBarStrings, ja::addBarStrings},
    {en::addAppStrings, ja::addAppStrings},
    {en::addKeymapStrings, ja::addKeymapStrings},
    {en::addTimelineStrings, ja::addTimelineStrings},
    {en::addOutlineStrings, ja::addOutlineStrings},
    {en::addLayerPropsStrings, ja::addLayerPropsStrings},
    {en::addPaletteStrings, ja::addPaletteStrings},
    {en::addPathStrings, ja::addPathStrings},
    {en::addWaveStrings, ja::addWaveStrings},
    {en::addWarpStrings, ja::addWarpStrings},
    {en::addPropsStrings, ja::addPropsStrings},
    {en::addPanelFloatStrings, ja::addPanelFloatStrings},
    {en::addDockStrings, ja::addDockStrings},
    {en::addPickerStrings, ja::addPickerStrings},
    {en::addSettingsStrings, ja::addSettingsStrings},
    {en::addTimelapseStrings, ja::addTimelapseStrings},
    {en::addAgentStrings, ja::addAgentStrings},
    {en::addDocStrings, ja::addDocStrings},
    {en::addLayersStrings, ja::addLayersStrings},
    {en::addSelStrings, ja::addSelStrings},
    {en::addSliceStrings, ja::addSliceStrings},
    {en::addPartStrings, ja::addPartStrings},
    {en::addPlacementStrings, ja::addPlacementStrings},
    {en::addSymbolStrings, ja::addSymbolStrings},
};

StringTable buildTable(Language language) {
  StringTable table;
  table.language = language;
  TableBuilder builder{table};
  for (const AreaAdders& area : kAreas) (language == Language::Ja ? area.ja : area.en)(builder);
  return table;
}

}  // namespace

// The empty function marks this as a text entry; lookup decides by that alone.
void TableBuilder::text(std::string_view key, std::string_view value) {
  add(table, key, Entry{std::string(value), {}, 0});
}

void TableBuilder::fn(std::string_view key, int arity, EntryFn make) {
  add(table, key, Entry{{}, std::move(make), arity});
}

void TableBuilder::format(std::string_view key, int arity, std::string_view pattern) {
  // The lambda keeps its own copy of the pattern, because it runs long after the caller's view may
  // be gone.
  fn(key, arity, [p = std::string(pattern)](Args args) { return fillPattern(p, args); });
}

std::string fillPattern(std::string_view pattern, Args args) {
  std::string out;
  out.reserve(pattern.size());
  std::size_t i = 0;
  while (i < pattern.size()) {
    // {n} with one or two digits names an argument; anything else is copied as it is.
    std::size_t end = i + 1;
    std::size_t n = 0;
    // For "{12}" at i = 0, end stops at 3 with n = 12. A third digit is never read, so "{123}"
    // finds no closing brace there and is copied. Without an opening brace, end stays at i + 1 and
    // the test below fails.
    while (pattern[i] == '{' && end < pattern.size() && end - i <= 2 && pattern[end] >= '0' && pattern[end] <= '9')
      n = n * 10 + static_cast<std::size_t>(pattern[end++] - '0');
    if (end > i + 1 && end < pattern.size() && pattern[end] == '}' && n > 0) {
      // Placeholders count from 1, arguments from 0; "{0}" is left as text. Inserted text is not
      // scanned again, so braces inside an argument stay as they are.
      out += argText(args, n - 1);
      i = end + 1;
    } else {
      // Only one character is copied, so a placeholder right after a stray brace is still found:
      // "{{1}" gives "{" and the argument.
      out += pattern[i++];
    }
  }
  return out;
}

// Each table is built on first use: a window in one language never builds the other.
const StringTable& stringTable(Language language) {
  if (language == Language::Ja) {
    // A local static is initialised once even with several threads. If building throws, nothing is
    // kept and the next call tries again.
    static const StringTable ja = buildTable(Language::Ja);
    return ja;
  }
  static const StringTable en = buildTable(Language::En);
  return en;
}

Language resolveLanguage(std::string_view setting, std::string_view systemLanguage) {
  if (setting == "ja") return Language::Ja;
  if (setting == "en") return Language::En;
  // Any other setting, "system" or an empty one included, lands here. Only the first two letters
  // count, in either case, so "ja-JP" and "JA" both give Japanese; everything else gives English.
  const bool japanese = systemLanguage.size() >= 2 &&
                        (systemLanguage[0] == 'j' || systemLanguage[0] == 'J') &&
                        (systemLanguage[1] == 'a' || systemLanguage[1] == 'A');
  return japanese ? Language::Ja : Language::En;
}

std::string lookup(const StringTable& table, std::string_view key, Args args) {
  const auto it = table.entries.find(key);
  if (it == table.entries.end()) return std::string(key);
  const Entry& entry = it->second;
  if (!entry.fn) return entry.text;
  // Surplus arguments are passed on unchanged; only too few lead to the padded copy.
  if (args.size() >= static_cast<std::size_t>(entry.arity)) return entry.fn(args);
  // Padding lets an entry index up to its arity without checks. The copy lives until the entry has
  // returned its string, so the span into it stays valid.
  std::vector<Arg> padded(args.begin(), args.end());
  padded.resize(static_cast<std::size_t>(entry.arity), Arg{std::string()});
  return entry.fn(padded);
}

std::string argText(Args args, std::size_t i) {
  if (i >= args.size()) return {};
  if (const double* n = std::get_if<double>(&args[i])) return jsNumberToString(*n);
  return std::get<std::string>(args[i]);
}

double argNumber(Args args, std::size_t i) {
  if (i >= args.size()) return 0;
  if (const double* n = std::get_if<double>(&args[i])) return *n;
  const double n = numberFromText(std::get<std::string>(args[i]));
  return std::isnan(n) ? 0 : n;
}

bool argFlag(Args args, std::size_t i) {
  if (i >= args.size()) return false;
  // NaN differs from 0, so it needs its own test to count as false.
  if (const double* n = std::get_if<double>(&args[i])) return *n != 0 && !std::isnan(*n);
  const std::string& t = std::get<std::string>(args[i]);
  return !t.empty() && t != "0" && t != "false";
}

std::string argTwoDigits(Args args, std::size_t i) {
  const std::string text = argText(args, i);
  // Only a number is padded: 7 gives "07", while the text "7" stays "7". "12" and "-3" are already
  // two characters long.
  const bool single = i < args.size() && std::holds_alternative<double>(args[i]) && text.size() == 1;
  return single ? "0" + text : text;
}

std::string counted(Args args, std::size_t i, const char* one, const char* many) {
  // Only exactly 1 takes the singular, so 0 gives "0 frames".
  return argText(args, i) + " " + (argNumber(args, i) == 1 ? one : many);
}

std::string grouped(Args args, std::size_t i) {
  std::string digits = argText(args, i);
  // A sign, a decimal point or any other non-digit means no grouping, so "-1234" comes back
  // unchanged.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return digits;
  // Working from the right keeps the positions still to come valid: "1234567" becomes "1234,567",
  // then "1,234,567". Stopping at 3 avoids a leading comma.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string oneDecimal(double value) {
  char out[32];
  // snprintf never writes past the buffer; a value needing more than 31 characters is cut short.
  std::snprintf(out, sizeof out, "%.1f", value);
  return out;
}

}  // namespace dad::strings
