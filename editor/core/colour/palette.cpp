// Palette model functions. Index-aligned lists may be shorter than the colours in
// stored documents; every lookup pads them on read.

#include "editor/core/colour/palette.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/core/colour/color.h"
#include "editor/core/values/js_value.h"
#include "editor/core/values/result.h"

namespace dad {

namespace {

// ---- case-insensitive file names -----------------------------------------------------

// Lower case of the scripts people name variants in: ASCII, Latin-1, Latin Extended-A,
// Latin Extended Additional, Greek and Cyrillic. Other code points stay as they are.
void appendLower(std::u32string& out, char32_t c) {
  // For blocks where capitals and small letters alternate: a capital has the parity named by
  // upperIsEven and its small letter follows it. A letter that is already small comes back
  // unchanged, so 0x100 gives 0x101 and 0x101 stays.
  auto pairLower = [](char32_t u, bool upperIsEven) {
    return (u % 2 == 0) == upperIsEven ? u + 1 : u;
  };
  if (c >= 'A' && c <= 'Z') {
    out += c + 32;
  } else if (c < 0x80) {
    out += c;
  } else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
    out += c + 32;
  } else if (c == 0x130) {
    out += U"i\u0307";  // dotted capital I lowers to i plus a combining dot
  } else if (c == 0x178) {
    out += 0xFF;
  } else if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    // These two stretches have odd capitals, the opposite of the block around them, so they must
    // be tested before the wider 0x100..0x17F range below. The same goes for 0x130 and 0x178
    // above.
    out += pairLower(c, false);
  } else if (c >= 0x100 && c <= 0x17F && c != 0x138 && c != 0x149 && c != 0x17F) {
    // 0x138 is a small letter at an even position; without the exclusion it would turn into 0x139.
    out += pairLower(c, true);
  } else if (c == 0x1E9E) {
    out += 0xDF;
  } else if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF)) {
    out += pairLower(c, true);
  } else if (c == 0x386) {
    out += 0x3AC;
  } else if (c >= 0x388 && c <= 0x38A) {
    out += c + 37;
  } else if (c == 0x38C) {
    out += 0x3CC;
  } else if (c == 0x38E || c == 0x38F) {
    out += c + 63;
  } else if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) {
    out += c + 32;
  } else if (c >= 0x400 && c <= 0x40F) {
    out += c + 80;
  } else if (c >= 0x410 && c <= 0x42F) {
    out += c + 32;
  } else if (c == 0x4C0) {
    out += 0x4CF;
  } else if (c >= 0x4C1 && c <= 0x4CE) {
    out += pairLower(c, false);
  } else if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) ||
             (c >= 0x4D0 && c <= 0x52F)) {
    out += pairLower(c, true);
  } else {
    out += c;
  }
}

// The loop has no step of its own and relies on decodeUtf8At to move pos forward. Keys compare
// code point by code point, so an accented letter and the same letter with a combining accent stay
// different.
std::u32string foldCase(std::string_view s) {
  std::u32string out;
  for (std::size_t pos = 0; pos < s.size();) appendLower(out, decodeUtf8At(s, pos));
  return out;
}

// ---- small helpers ---------------------------------------------------------------------

template <typename T>
std::vector<std::optional<T>> padded(const std::optional<std::vector<std::optional<T>>>& list,
                                     std::size_t n) {
  // Starts with n empty entries and copies the overlap, so a short list is padded and a long one
  // cut. With n = 4, a list of 2 gives two copied entries and two empty ones.
  std::vector<std::optional<T>> out(n);
  if (!list) return out;
  std::copy_n(list->begin(), std::min(n, list->size()), out.begin());
  return out;
}

int paletteSize(const Palette& palette) { return static_cast<int>(palette.colors.size()); }

std::optional<Cell> cellAt(const std::vector<std::optional<Cell>>& positions, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= positions.size()) return std::nullopt;
  return positions[static_cast<std::size_t>(index)];
}

// Reading order: top row first, then left to right. It is strict, as std::sort requires, so equal
// cells are not before each other.
bool gridBefore(const Cell& a, const Cell& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

using SortVector = std::array<double, 4>;

// Vectors compare element by element, so the first number decides and the later ones break ties.
SortVector sortVector(Color color, PaletteSortKey key) {
  Rgba c = unpackRgba(color);
  Okhsl o = rgbToOkhsl(c.r, c.g, c.b);
  // A NaN would break the ordering the sort relies on.
  auto f = [](double v) { return std::isnan(v) ? 0.0 : v; };
  double h = f(o.h), s = f(o.s), l = f(o.l);
  switch (key) {
    case PaletteSortKey::Hue:
      // The leading 1 puts greys after the coloured entries, which lead with 0. Their hue means
      // little, so they are ordered by lightness alone.
      return s < sortGreyThreshold ? SortVector{1, l, 0, 0} : SortVector{0, h, l, s};
    case PaletteSortKey::Saturation: return {s, l, h, 0};
    case PaletteSortKey::Lightness: return {l, h, s, 0};
    case PaletteSortKey::Alpha: return {static_cast<double>(c.a), l, h, s};
    case PaletteSortKey::Reverse: break;
  }
  return {0, 0, 0, 0};
}

// The indices in the order their slots are refilled.
std::vector<int> sortOrder(const Palette& palette, const PaletteVariant* variant,
                           std::vector<int> placed,
                           const std::vector<std::optional<Cell>>& positions,
                           PaletteSortKey key) {
  if (key == PaletteSortKey::Reverse) {
    // Dereferences the positions unchecked, so placed may hold only indices that have a cell;
    // planPaletteSort filters them first.
    std::sort(placed.begin(), placed.end(),
              [&](int a, int b) { return gridBefore(*positions[a], *positions[b]); });
    std::reverse(placed.begin(), placed.end());
    return placed;
  }
  std::vector<std::pair<SortVector, int>> keyed;
  // Sorts by the colours the variant shows, not by the base colours.
  for (int i : placed) keyed.push_back({sortVector(variantColorAt(palette, variant, i), key), i});
  std::sort(keyed.begin(), keyed.end());  // equal vectors fall back to the lower index
  std::vector<int> out;
  for (const auto& [v, i] : keyed) out.push_back(i);
  return out;
}

}  // namespace

// ---- records and copies -----------------------------------------------------------

Palette emptyPalette() { return Palette{}; }

Palette clonePalette(const Palette& palette) { return palette; }

std::vector<PaletteVariant> cloneVariants(const std::vector<PaletteVariant>& variants) {
  return variants;
}

// ---- lookups -------------------------------------------------------------------------

int paletteGridCols(const Palette& palette) { return palette.gridCols.value_or(16); }

std::vector<std::optional<Cell>> palettePositions(const Palette& palette) {
  return padded(palette.positions, palette.colors.size());
}

std::vector<std::optional<std::string>> paletteNames(const Palette& palette) {
  return padded(palette.names, palette.colors.size());
}

const std::vector<PaletteVariant>& paletteVariants(const Palette& palette) {
  // The static empty list lets the function return a reference even when the palette has no
  // variant list.
  static const std::vector<PaletteVariant> none;
  return palette.variants ? *palette.variants : none;
}

// The pointer leads into the palette's own list, so it must not be kept once that list grows or
// the palette is gone.
const PaletteVariant* findVariant(const Palette& palette, std::string_view id) {
  if (id.empty()) return nullptr;
  for (const auto& v : paletteVariants(palette)) {
    if (v.id == id) return &v;
  }
  return nullptr;
}

PaletteVariant* findVariant(Palette& palette, std::string_view id) {
  // Casting const away is valid here because the caller handed in a palette it may modify.
  return const_cast<PaletteVariant*>(findVariant(std::as_const(palette), id));
}

const PaletteVariant* activeVariant(const Palette& palette) {
  // An active id that matches no variant gives nullptr, which the colour lookups treat as the base
  // palette.
  return palette.activeVariantId ? findVariant(palette, *palette.activeVariantId) : nullptr;
}

PaletteVariant* activeVariant(Palette& palette) {
  return const_cast<PaletteVariant*>(activeVariant(std::as_const(palette)));
}

std::vector<std::optional<Color>> variantOverrides(const Palette& palette,
                                                   const PaletteVariant& variant) {
  // An entry at index 0 is copied as stored, although variantColorAt ignores it.
  std::vector<std::optional<Color>> out(palette.colors.size());
  std::copy_n(variant.colors.begin(), std::min(out.size(), variant.colors.size()), out.begin());
  return out;
}

Color variantColorAt(const Palette& palette, const PaletteVariant* variant, int index) {
  if (index < 0 || index >= paletteSize(palette)) return 0;
  auto i = static_cast<std::size_t>(index);
  Color base = palette.colors[i];
  // The lookups, the sort and the colour shift all resolve colours through this function, so the
  // rule that index 0 cannot be overridden holds for them together.
  if (index == 0 || !variant || i >= variant->colors.size()) return base;
  return variant->colors[i].value_or(base);
}

std::vector<Color> effectivePaletteColors(const Palette& palette, const PaletteVariant* variant) {
  std::vector<Color> out(palette.colors.size());
  for (int i = 0; i < paletteSize(palette); ++i) out[i] = variantColorAt(palette, variant, i);
  return out;
}

int countVariantOverrides(const Palette& palette, const PaletteVariant& variant) {
  std::size_t end = std::min(palette.colors.size(), variant.colors.size());
  int count = 0;
  // Skips index 0 and entries past the palette, since neither changes a shown colour. With 3
  // colours and 5 stored overrides, at most indices 1 and 2 count.
  for (std::size_t i = 1; i < end; ++i) count += variant.colors[i].has_value() ? 1 : 0;
  return count;
}

// ---- colour search and insertion ------------------------------------------------------

int paletteIndexOf(const Palette& palette, Color color) {
  auto it = std::find(palette.colors.begin(), palette.colors.end(), color);
  return it == palette.colors.end() ? -1 : static_cast<int>(it - palette.colors.begin());
}

int effectivePaletteIndexOf(const Palette& palette, const PaletteVariant* variant, Color color) {
  if (!variant) return paletteIndexOf(palette, color);
  // Compares shown colours, so a base colour hidden by an override is not found at its index.
  for (int i = 0; i < paletteSize(palette); ++i) {
    if (variantColorAt(palette, variant, i) == color) return i;
  }
  return -1;
}

int nearestPaletteIndex(const Palette& palette, Color color) {
  if ((color & 0xFF) == 0) return 0;
  int best = 0;
  int bestDist = 0;
  for (int i = 1; i < paletteSize(palette); ++i) {
    int d = colorDistanceSq(palette.colors[i], color);
    // Index 0 is not a candidate, so best == 0 means that nothing has been measured yet and
    // bestDist is not valid. The strict comparison keeps the lower index on a tie. A palette with
    // no further colours leaves the answer at 0.
    if (best == 0 || d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return best;
}

int findOrAddPaletteColor(Palette& palette, Color color) {
  if ((color & 0xFF) == 0) return 0;
  int found = paletteIndexOf(palette, color);
  if (found >= 0) return found;
  if (paletteSize(palette) >= kMaxPaletteSize) return -1;
  // Only the colours grow. Names, positions and variant overrides may now be shorter, which their
  // lookups allow for, and the new colour has no cell yet.
  palette.colors.push_back(color);
  return paletteSize(palette) - 1;
}

// ---- remap tables ------------------------------------------------------------------------

// Entries are bytes: values outside 0..255 wrap, as a byte array stores them.
std::vector<std::uint8_t> removalRemapTable(int n, int removed, int mergeTo) {
  std::vector<std::uint8_t> table(static_cast<std::size_t>(std::clamp(n, 0, kMaxPaletteSize)));
  for (int i = 0; i < static_cast<int>(table.size()); ++i) {
    // Indices above the removed one move down by one, and so does the merge target when it lies
    // above. With n = 5, removed = 2 and mergeTo = 4 the table is 0, 1, 3, 2, 3.
    long v = i < removed ? i : i > removed ? i - 1 : mergeTo < removed ? mergeTo : mergeTo - 1L;
    table[i] = static_cast<std::uint8_t>(v);
  }
  return table;
}

std::vector<std::uint8_t> moveRemapTable(int n, int from, int to) {
  std::vector<std::uint8_t> table(static_cast<std::size_t>(std::clamp(n, 0, kMaxPaletteSize)));
  // The moved index takes its new place and those between shift one step towards the gap. With n =
  // 5, from = 1 and to = 3 the table is 0, 3, 1, 2, 4. Equal from and to give the identity.
  for (int i = 0; i < static_cast<int>(table.size()); ++i) {
    int v = i;
    if (i == from) {
      v = to;
    } else if (from < to && i > from && i <= to) {
      v = i - 1;
    } else if (to < from && i >= to && i < from) {
      v = i + 1;
    }
    table[i] = static_cast<std::uint8_t>(v);
  }
  return table;
}

// ---- variants ---------------------------------------------------------------------------

std::vector<std::optional<Color>> shiftVariantColorsList(const Palette& palette,
                                                         const PaletteVariant* variant,
                                                         const std::vector<int>& indices,
                                                         double dh, double ds, double dl) {
  auto out = variant ? variantOverrides(palette, *variant)
                     : std::vector<std::optional<Color>>(palette.colors.size());
  std::vector<bool> seen(palette.colors.size());
  for (int index : indices) {
    // Skips index 0, indices outside the palette and repeats. The colour is read from the variant
    // and not from out, so a repeat would not shift twice; it would only redo the work.
    if (index <= 0 || index >= paletteSize(palette) || seen[index]) continue;
    seen[index] = true;
    Color effective = variantColorAt(palette, variant, index);
    Rgba c = unpackRgba(effective);
    if (c.a == 0) continue;
    // The shift works on a hex colour without the original alpha. The mask then clears the low
    // byte of the result and puts that alpha back.
    std::string hex = formatColor(packRgba(c.r, c.g, c.b));
    Color shifted = (parseColor(shiftHexColor(hex, dh, ds, dl)) & 0xFFFFFF00u) |
                    static_cast<Color>(c.a);
    // A small shift can round back to the same colour. Without an override, the entry then goes on
    // following the base palette.
    if (shifted != effective || out[index]) out[index] = shifted;
  }
  return out;
}

Document documentWithVariant(const Document& doc, const VariantChoice& choice) {
  // Returns the document as it is when it has no palette or the choice finds no variant, so an
  // unknown id shows the base colours and is not an error.
  if (!doc.palette) return doc;
  const Palette& palette = *doc.palette;
  const PaletteVariant* variant = nullptr;
  switch (choice.kind) {
    case VariantChoice::Kind::Active: variant = activeVariant(palette); break;
    case VariantChoice::Kind::None: break;
    case VariantChoice::Kind::Id: variant = findVariant(palette, choice.id); break;
  }
  if (!variant) return doc;
  Document view = doc;
  // The palette is shared between document copies, so the colours go into a new one and the source
  // keeps its own. The base colours are absent from the view: asking it for no variant returns the
  // recoloured palette.
  auto recoloured = std::make_shared<Palette>(palette);
  recoloured->colors = effectivePaletteColors(palette, variant);
  view.palette = std::move(recoloured);
  return view;
}

VariantExportNames variantExportNames(const Palette& palette, std::string_view title,
                                      std::string_view extension) {
  // Only the file name is sanitised; the item's display name keeps the title as given. Title "a/b"
  // with a variant "Night" and extension "png" gives "a_b.png" and "a_b_Night.png".
  std::string base = sanitizeVariantName(title);
  if (base.empty()) base = "untitled";
  std::string ext(extension);
  VariantExportNames out;
  out.items.push_back({std::nullopt, std::string(title), base + "." + ext});
  for (const auto& v : paletteVariants(palette)) {
    out.items.push_back({v.id, v.name, base + "_" + sanitizeVariantName(v.name) + "." + ext});
  }
  std::vector<std::u32string> seen;
  // Different names can meet here, either by letter case or because sanitising made them equal, as
  // "a?b" and "a*b" both become "a_b". The search stops at the first clash, but items is already
  // complete and its names are left unchanged.
  for (const auto& item : out.items) {
    std::u32string key = foldCase(item.filename);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
      out.collision = item.filename;
      break;
    }
    seen.push_back(std::move(key));
  }
  return out;
}

std::string sanitizeVariantName(std::string_view text) {
  std::string out = jsTrim(text);
  constexpr std::string_view unsafe = "/\\?%*:|\"<>";
  for (char& c : out) {
    // The cast matters where char is signed: the bytes of non-ASCII UTF-8 letters would be
    // negative there, pass as below 0x20 and be replaced.
    if (unsafe.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  return out;
}

// ---- hex rows -----------------------------------------------------------------------------

HexRows hexRowsFromPixels(const Document& doc, const Pixels& pixels) {
  // Negative sizes count as 0 and give no rows or empty ones, so the casts to an unsigned size
  // below cannot wrap.
  int w = std::max(doc.width, 0), h = std::max(doc.height, 0);
  HexRows rows(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    auto& row = rows[y];
    row.reserve(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
      std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x;
      // Pixels are stored row by row. A buffer shorter than the canvas reads as index 0 for the
      // rest.
      int index = at < pixels.size() ? pixels[at] : 0;
      // Index 0 is transparent whatever colour the palette holds there, and so is an index past
      // the palette's end.
      bool known = index != 0 && doc.palette && index < paletteSize(*doc.palette);
      row.push_back(known ? formatColor(doc.palette->colors[index]) : "transparent");
    }
  }
  return rows;
}

HexRows layerHexRows(const Document& doc, const Layer& layer, const std::string& frameId) {
  CelP cel = getCel(doc, layer.id, frameId);
  if (cel && cel->pixels) return hexRowsFromPixels(doc, *cel->pixels);
  return hexRowsFromPixels(doc, Pixels{});  // missing pixels read as index 0
}

// ---- grid -------------------------------------------------------------------------------------

std::optional<PaletteSortKey> paletteSortKeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < paletteSortKeys.size(); ++i) {
    // The position in paletteSortKeys is cast to the enum, so both must keep the same order.
    if (paletteSortKeys[i] == name) return static_cast<PaletteSortKey>(i);
  }
  return std::nullopt;
}

Result<std::vector<PaletteSortMove>> planPaletteSort(
    const Palette& palette, const PaletteVariant* variant, const std::vector<double>& indices,
    PaletteSortKey key) {
  int n = paletteSize(palette);
  // The indices arrive as doubles, so fractions are refused here along with out-of-range values.
  // One bad value fails the whole plan, before anything is computed.
  for (double v : indices) {
    if (!jsIsInteger(v) || v < 1 || v > n - 1) return fail("index out of range: " + jsNumberToString(v));
  }
  auto positions = palettePositions(palette);
  std::vector<int> placed;
  for (double v : indices) {
    int i = static_cast<int>(v);
    // Colours without a cell and repeats are dropped silently. A repeat would otherwise claim its
    // cell twice and leave one colour with two moves.
    if (positions[i] && std::find(placed.begin(), placed.end(), i) == placed.end()) {
      placed.push_back(i);
    }
  }
  if (placed.size() < 2) {
    return fail("need at least 2 placed colors to sort (tray colors have no cell)");
  }
  std::vector<Cell> slots;
  for (int i : placed) slots.push_back(*positions[i]);
  std::sort(slots.begin(), slots.end(), gridBefore);

  std::vector<int> order = sortOrder(palette, variant, placed, positions, key);
  std::vector<PaletteSortMove> moves;
  // The k-th colour in sort order gets the k-th cell in reading order. If 3 sits at (0, 0) and 5
  // at (1, 0) and the order is 5, 3, then 5 moves to (0, 0) and 3 to (1, 0). A colour that stays
  // put is listed too.
  for (std::size_t k = 0; k < order.size(); ++k) moves.push_back({order[k], slots[k]});
  return moves;
}

std::optional<std::vector<int>> paletteCellRange(const std::vector<std::optional<Cell>>& positions,
                                                 int n, int anchor, int target) {
  if (anchor < 1 || anchor >= n || target < 1 || target >= n) return std::nullopt;
  auto a = cellAt(positions, anchor), b = cellAt(positions, target);
  std::vector<int> out;
  // Two placed ends select each placed colour inside the rectangle they span, whatever its index.
  if (a && b) {
    int x0 = std::min(a->x, b->x), x1 = std::max(a->x, b->x);
    int y0 = std::min(a->y, b->y), y1 = std::max(a->y, b->y);
    int last = std::min(n, static_cast<int>(positions.size()));
    for (int i = 1; i < last; ++i) {
      auto c = positions[i];
      if (c && c->x >= x0 && c->x <= x1 && c->y >= y0 && c->y <= y1) out.push_back(i);
    }
    // The result runs from the anchor towards the target, by rows and then within each row. From
    // (2, 0) to (0, 1), both rows are listed right to left, the upper row first.
    bool down = b->y >= a->y, right = b->x >= a->x;
    std::stable_sort(out.begin(), out.end(), [&](int i, int j) {
      const Cell &p = *positions[i], &q = *positions[j];
      if (p.y != q.y) return down ? p.y < q.y : p.y > q.y;
      return right ? p.x < q.x : p.x > q.x;
    });
    return out;
  }
  // With one end on the grid and the other without a cell there is no common order to select
  // along.
  if (a || b) return std::nullopt;
  int step = target >= anchor ? 1 : -1;
  // Both ends lack a cell, so the walk goes by index and takes only colours without one. The test
  // for target comes after the push, so the target is included. From 6 to 3, with only 4 placed,
  // the result is 6, 5, 3.
  for (int i = anchor;; i += step) {
    if (!cellAt(positions, i)) out.push_back(i);
    if (i == target) break;
  }
  return out;
}

}  // namespace dad
