#pragma once
// The gradient tool's options: what it blends between, whether it keeps hard bands,
// and whether it runs backwards. Kept in the store as one JSON record.

#include <array>
#include <optional>

#include "editor/host/key_value_store.h"
#include "editor/state/named_values.h"

namespace dad {

// Between the current and background colours, or along the active ramp.
enum class GradientSource { FgBg, Ramp };

inline constexpr std::array<NamedValue<GradientSource>, 2> gradientSourceNames = {{
    {GradientSource::FgBg, "fgbg"},
    {GradientSource::Ramp, "ramp"},
}};

struct GradientOptions {
  GradientSource source = GradientSource::FgBg;
  bool bands = false;
  bool reverse = false;
  friend bool operator==(const GradientOptions&, const GradientOptions&) = default;
};

// Fields left out keep the current options' values.
struct GradientChange {
  std::optional<GradientSource> source;
  std::optional<bool> bands;
  std::optional<bool> reverse;
};

GradientOptions mergeGradientOptions(const GradientOptions& current, const GradientChange& change);

// A field reads as set only when stored exactly so ("ramp", true).
GradientOptions loadGradientOptions(const KeyValueStore& store);
void saveGradientOptions(KeyValueStore& store, const GradientOptions& options);

}  // namespace dad
