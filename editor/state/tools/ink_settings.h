#pragma once
// How each kind of tool lays down colour (its ink), the dither tile and the second
// dither colour, and the direction of the shade ink. Kept in the store as one flat
// JSON record {pen, fill, shape, pattern, ditherBg, shadeDir}.

#include <array>
#include <string>

#include "editor/host/key_value_store.h"
#include "editor/state/named_values.h"

namespace dad {

// Shade and blend are pen inks; fills and shapes are solid or dithered.
enum class Ink { Solid, Dither, Shade, Blend };
// The dither's other colour: transparent, or the background colour.
enum class DitherBg { Transparent, Bg };
enum class ShadeDir { Darker, Lighter };

inline constexpr std::array<NamedValue<Ink>, 4> inkNames = {{
    {Ink::Solid, "solid"},
    {Ink::Dither, "dither"},
    {Ink::Shade, "shade"},
    {Ink::Blend, "blend"},
}};
inline constexpr std::array<NamedValue<DitherBg>, 2> ditherBgNames = {{
    {DitherBg::Transparent, "transparent"},
    {DitherBg::Bg, "bg"},
}};
inline constexpr std::array<NamedValue<ShadeDir>, 2> shadeDirNames = {{
    {ShadeDir::Darker, "darker"},
    {ShadeDir::Lighter, "lighter"},
}};

struct ToolInks {
  Ink pen = Ink::Solid;
  Ink fill = Ink::Solid;
  Ink shape = Ink::Solid;
  friend bool operator==(const ToolInks&, const ToolInks&) = default;
};

struct InkSettings {
  ToolInks inks;
  std::string pattern = "d12";  // a dither tile id
  DitherBg ditherBg = DitherBg::Transparent;
  ShadeDir shadeDir = ShadeDir::Darker;
  friend bool operator==(const InkSettings&, const InkSettings&) = default;
};

// Each field read on its own: an ink a tool cannot use becomes solid, an unknown tile
// d12, anything unreadable its default.
InkSettings loadInks(const KeyValueStore& store);
void saveInks(KeyValueStore& store, const InkSettings& settings);

}  // namespace dad
