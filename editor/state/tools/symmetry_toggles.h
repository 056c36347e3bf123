#pragma once
// The symmetry and wrap toggles of the tool bar, as values: what each toggle turns the
// current setting into, and what it remembers for switching on again. Symmetry values
// are in doubled pixel units.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

struct SymmetryChange {
  std::optional<Symmetry> value;
  std::vector<std::string> remembered;  // the mirrors to restore on switching on
  friend bool operator==(const SymmetryChange&, const SymmetryChange&) = default;
};

// On: off, remembering its mirrors. Off: centred, with the remembered mirrors (x when
// none are).
SymmetryChange symmetryToggled(const std::optional<Symmetry>& current,
                               const std::vector<std::string>& remembered, int width, int height);
// The axis (x, y, d or a) taken away or added; no mirror left turns symmetry off. An
// unknown axis changes nothing.
SymmetryChange mirrorToggled(const std::optional<Symmetry>& current,
                             const std::vector<std::string>& remembered, std::string_view axis,
                             int width, int height);
// Rounded and kept on the canvas; nothing while symmetry is off.
std::optional<Symmetry> centreMoved(const std::optional<Symmetry>& current, double ax2, double by2,
                                    int width, int height);
std::optional<Symmetry> centreReset(const std::optional<Symmetry>& current, int width, int height);

struct TileChange {
  std::optional<std::string> mode;  // x, y, both, or nothing for no wrap
  std::string remembered;           // the mode to restore on switching on
  friend bool operator==(const TileChange&, const TileChange&) = default;
};

TileChange tileModeToggled(const std::optional<std::string>& mode, const std::string& remembered);
// Flips the wrap of the axis (x or y) and keeps the other; an unknown axis changes nothing.
TileChange tileAxisToggled(const std::optional<std::string>& mode, const std::string& remembered,
                           std::string_view axis);

}  // namespace dad
