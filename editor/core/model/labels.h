#pragma once
// Label colours of layers and the default colours of frame tags.
//
// A layer's `label` holds one of the seven label colour texts exactly as written here
// (upper-case hex); lookups by colour ignore letter case.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "editor/core/colour/color.h"
#include "editor/core/model/document.h"

namespace dad {

struct LabelColor {
  std::string_view key;
  std::string_view color;
};

inline constexpr std::array<LabelColor, 7> labelColors = {{
    {"red", "#E5484D"},
    {"orange", "#F76B15"},
    {"yellow", "#FFC53D"},
    {"green", "#30A46C"},
    {"blue", "#3E63DD"},
    {"violet", "#8E4EC6"},
    {"gray", "#8B8D98"},
}};

// Given to new tags in turn, by the number of tags already present modulo 6.
inline constexpr const auto& tagColorCycle = kTagColorCycle;

namespace detail {

constexpr std::array<std::string_view, 7> labelColorTexts() {
  std::array<std::string_view, 7> texts{};
  for (std::size_t i = 0; i < labelColors.size(); ++i) texts[i] = labelColors[i].color;
  return texts;
}

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace detail

// The seven colour texts, in label order.
inline constexpr std::array<std::string_view, 7> labelColorValues = detail::labelColorTexts();

inline std::optional<std::string_view> labelColor(std::string_view key) {
  for (const LabelColor& label : labelColors) {
    if (label.key == key) return label.color;
  }
  return std::nullopt;
}

// The key whose colour equals `text` ignoring letter case.
inline std::optional<std::string_view> labelForColor(std::string_view text) {
  for (const LabelColor& label : labelColors) {
    if (detail::equalsIgnoringCase(label.color, text)) return label.key;
  }
  return std::nullopt;
}

struct LabelHue {
  std::string_view key;
  std::string_view color;
  double hue = 0;  // Okhsl hue, a fraction of a turn
};

// The six labels other than gray with their Okhsl hue, in label order.
inline const std::array<LabelHue, 6>& labelHues() {
  static const std::array<LabelHue, 6> hues = [] {
    std::array<LabelHue, 6> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = {labelColors[i].key, labelColors[i].color, hexToOkhsl(labelColors[i].color).h};
    }
    return out;
  }();
  return hues;
}

// The label colour whose hue lies nearest, or gray's for colours too grey, too dark
// or too light to read as a hue. Channels are rounded and clamped to 0..255 first
// (a value that is not finite counts as 0).
inline std::string_view nearestLabelForRgb(double r, double g, double b) {
  const Okhsl c = rgbToOkhsl(clampByte(r), clampByte(g), clampByte(b));
  if (c.s < 0.15 || c.l < 0.08 || c.l > 0.97) return labelColors[6].color;
  std::string_view best = labelColors[0].color;
  double bestDistance = 1;
  for (const LabelHue& label : labelHues()) {
    const double turn = std::fmod(std::fabs(c.h - label.hue), 1.0);
    const double distance = std::min(turn, 1 - turn);
    if (distance < bestDistance) {
      best = label.color;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace dad
