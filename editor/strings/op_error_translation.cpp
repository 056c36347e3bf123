/*
 * Recognises known English error messages by their wording and replaces them with entries from a
 * string table. Each public function hands its own pattern list to translate, which tries the
 * matchers in order and stops at the first that fits. A matcher answers nullopt for no match, or
 * the values it cut from the message, which become the entry's arguments {1}, {2} and so on. The
 * match rests on the exact English wording, so rewording a message at its source silently brings
 * back the untranslated text.
 */
#include "editor/strings/op_error_translation.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace dad::strings {

namespace {

using Captures = std::optional<std::vector<Arg>>;
using Matcher = Captures (*)(std::string_view);

// Matchers are plain function pointers, so a lambda used in a pattern list can't capture anything.
struct Pattern {
  Matcher match;
  const char* key;
};

// A small cursor over the message: each step consumes a literal, digits or a name,
// and a failed step ends the match.
struct Scan {
  // What is still unread. It only views the message, so the message must outlive the scan;
  // captured texts are copied into strings.
  std::string_view rest;
  bool ok = true;

  Scan& lit(std::string_view s) {
    // Once ok is false it stays false, so a chain can run to its end and be tested once.
    if (ok && rest.starts_with(s))
      rest.remove_prefix(s.size());
    else
      ok = false;
    return *this;
  }
  // Digits, with a leading minus sign when `sign` allows it.
  Scan& number(std::vector<Arg>& out, bool sign = false) {
    if (!ok) return *this;
    // Starting past the minus sign and comparing with `first` makes a lone "-" fail, as at least
    // one digit is required.
    std::size_t n = sign && rest.starts_with('-') ? 1 : 0;
    const std::size_t first = n;
    while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
    if (n == first) return ok = false, *this;
    // The copy gives strtod the ending null that a string_view lacks. Only whole numbers are read:
    // for "2.5" the scan takes 2 and leaves ".5" for the next step to reject.
    out.emplace_back(std::strtod(std::string(rest.substr(0, n)).c_str(), nullptr));  // never throws
    rest.remove_prefix(n);
    return *this;
  }
  // Everything up to the end of the message.
  Scan& tail(std::vector<Arg>& out) {
    // An empty rest is accepted too and gives an empty text.
    if (ok) out.emplace_back(std::string(rest));
    rest = {};
    return *this;
  }
  // A name in double quotation marks that ends where `after` follows its last quote.
  Scan& quoted(std::vector<Arg>& out, std::string_view after) {
    if (!ok || !rest.starts_with('"')) return ok = false, *this;
    // The search runs from the end so that a name may hold quotation marks itself. For "hero" in
    // quotes before `after`, close is 5 and the name is the 4 characters from index 1.
    const std::size_t close = rest.rfind(std::string("\"") + std::string(after));
    // A close of 0 means the opening mark was found again, so there is no closing one.
    if (close == std::string_view::npos || close == 0) return ok = false, *this;
    out.emplace_back(std::string(rest.substr(1, close - 1)));
    // Only the closing mark is consumed; `after` has been checked but stays in rest.
    rest.remove_prefix(close + 1);
    return *this;
  }
  bool atEnd() const { return ok && rest.empty(); }
};

Captures prefixThenName(std::string_view message, std::string_view prefix) {
  std::vector<Arg> out;
  // The steps return a reference to the temporary Scan, which lives until the whole expression
  // ends, so ok must be read within it.
  if (!Scan{message}.lit(prefix).tail(out).ok) return std::nullopt;
  return out;
}

Captures startsWith(std::string_view message, std::string_view prefix) {
  if (!message.starts_with(prefix)) return std::nullopt;
  // An empty list still counts as a match, one without arguments; only nullopt means no match.
  return std::vector<Arg>{};
}

Captures containsText(std::string_view message, std::string_view part) {
  if (message.find(part) == std::string_view::npos) return std::nullopt;
  return std::vector<Arg>{};
}

// The lead must end with the opening quotation mark, since the name is taken from right after it
// up to the last mark in the message. An empty name counts as no match.
Captures containsQuoted(std::string_view message, std::string_view lead) {
  const std::size_t at = message.find(lead);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view rest = message.substr(at + lead.size());
  const std::size_t close = rest.rfind('"');
  if (close == std::string_view::npos || close == 0) return std::nullopt;
  return std::vector<Arg>{std::string(rest.substr(0, close))};
}

Captures pasteIntoGroup(std::string_view message) {
  for (std::string_view what : {"cels", "layers"}) {
    // Each attempt gets a fresh list. Only the reason after the colon is captured, not whether
    // cels or layers were pasted.
    std::vector<Arg> out;
    if (Scan{message}.lit("cannot paste ").lit(what).lit(" into a group: ").tail(out).ok) return out;
  }
  return std::nullopt;
}

Captures paletteFull(std::string_view message) {
  std::vector<Arg> out;
  // "palette is full (256 opaque colors)" gives 256. Testing ok rather than atEnd lets further
  // text follow.
  if (!Scan{message}.lit("palette is full (").number(out).lit(" opaque colors)").ok) return std::nullopt;
  return out;
}

Captures oddTile(std::string_view message) {
  std::vector<Arg> out;
  if (!Scan{message}.lit("the tile size must be even (got ").number(out).lit("px)").ok) return std::nullopt;
  return out;
}

// The first match wins, so a new pattern that overlaps an existing one must be placed with care,
// above all next to those that search the whole message.
constexpr Pattern kOpPatterns[] = {
    {[](std::string_view m) { return prefixThenName(m, "layer is locked: "); }, "opError.layerLocked"},
    {[](std::string_view m) { return prefixThenName(m, "layer is locked by a parent group: "); },
     "opError.layerLockedByGroup"},
    {[](std::string_view m) { return startsWith(m, "tween-derived cel"); }, "opError.tweenDerived"},
    {[](std::string_view m) { return startsWith(m, "placement cels are pixel-locked"); },
     "opError.placementLocked"},
    {[](std::string_view m) { return containsText(m, "is not available inside a part"); },
     "opError.insidePart"},
    {[](std::string_view m) { return prefixThenName(m, "duplicate part name: "); }, "opError.partNameTaken"},
    {[](std::string_view m) { return containsQuoted(m, "would split tag \""); }, "opError.tagSplit"},
    {[](std::string_view m) { return containsText(m, "would change tween span"); },
     "opError.tweenSpanChange"},
    {[](std::string_view m) { return containsQuoted(m, "would change placement \""); },
     "opError.placementChange"},
    {paletteFull, "opError.paletteFull"},
    {pasteIntoGroup, "opError.pasteIntoGroup"},
};

constexpr Pattern kTerrainPatterns[] = {
    {oddTile, "terrainError.oddTile"},
    {[](std::string_view m) -> Captures {
       std::vector<Arg> out;
       if (!Scan{m}.lit("the tile size must be an integer >= ").number(out).lit("px").ok) return std::nullopt;
       return out;
     },
     "terrainError.smallTile"},
    {[](std::string_view m) { return prefixThenName(m, "unknown base layer: "); },
     "terrainError.unknownBase"},
    {[](std::string_view m) { return prefixThenName(m, "the base layer must be an image layer: "); },
     "terrainError.baseNotImage"},
    {[](std::string_view m) -> Captures {
       std::vector<Arg> size;
       // The position is read only to get past it and is then dropped: "the 32x48 base block at
       // (-4, 8) is not fully on the canvas" gives 32 and 48. It may be negative, the size may
       // not.
       std::vector<Arg> at;
       Scan s{m};
       s.lit("the ").number(size).lit("x").number(size).lit(" base block at (").number(at, true);
       s.lit(", ").number(at, true).lit(") is not fully on the canvas");
       if (!s.atEnd()) return std::nullopt;
       return size;
     },
     "terrainError.baseOffCanvas"},
};

constexpr Pattern kAutotilePatterns[] = {
    {[](std::string_view m) { return prefixThenName(m, "unknown slice: "); }, "autotileError.unknownSlice"},
    {[](std::string_view m) -> Captures {
       std::vector<Arg> out;
       if (!Scan{m}.lit("slice ").quoted(out, " is not fully on the canvas").ok) return std::nullopt;
       return out;
     },
     "autotileError.sliceOffCanvas"},
    {[](std::string_view m) -> Captures {
       std::vector<Arg> out;
       Scan s{m};
       s.lit("the autotile base must be 2:3 (got ").number(out).lit("x").number(out).lit(")");
       // atEnd also refuses trailing text, so the message has to match as a whole.
       if (!s.atEnd()) return std::nullopt;
       return out;
     },
     "autotileError.ratio"},
    {oddTile, "autotileError.oddTile"},
};

template <std::size_t N>
std::string translate(const Pattern (&patterns)[N], std::string_view message, const StringTable& table) {
  for (const Pattern& p : patterns) {
    // lookup answers the key itself when the table lacks it, so each key in the pattern lists
    // needs an entry, or users see the bare key.
    if (const Captures args = p.match(message)) return lookup(table, p.key, *args);
  }
  return std::string(message);
}

}  // namespace

std::string translateOpError(std::string_view message, const StringTable& table) {
  return translate(kOpPatterns, message, table);
}

std::string translateTerrainError(std::string_view message, const StringTable& table) {
  return translate(kTerrainPatterns, message, table);
}

std::string translateAutotileError(std::string_view message, const StringTable& table) {
  return translate(kAutotilePatterns, message, table);
}

}  // namespace dad::strings
