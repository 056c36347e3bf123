/*
 * Turns typed text, picture sizes and report items into numbers, preset ids and text keys, keeping
 * no state beyond a constant table. The entry functions read text through numberOf and round it
 * before clamping or range-checking, so they agree on what a number is. The scale functions walk
 * the importScales table, whose order decides which preset wins.
 */
#include "editor/state/files/import_dialog_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "editor/core/values/js_value.h"
#include "editor/ops/document_ops.h"

namespace dad {

namespace {

// The whole trimmed text must be one finite number: from_chars has to stop exactly at the end, so
// "12px" gives nothing, and neither does "+5", since from_chars takes no plus sign.
std::optional<double> numberOf(std::string_view text) {
  const std::string trimmed = jsTrim(text);
  double value = 0;
  const char* end = trimmed.data() + trimmed.size();
  auto [ptr, error] = std::from_chars(trimmed.data(), end, value);
  if (trimmed.empty() || error != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

int rounded(double x) { return static_cast<int>(jsRound(x)); }

}  // namespace

const std::vector<ScalePreset>& importScales() {
  // The order matters: factors rise, so the first preset that fits gives the largest result. The 0
  // of "custom" marks it as having no fixed factor, and searches skip it.
  static const std::vector<ScalePreset> scales = {
      {"original", 1}, {"1/2", 2}, {"1/4", 4}, {"1/8", 8}, {"1/10", 10}, {"custom", 0}};
  return scales;
}

ImageSize presetResult(ImageSize source, int factor) {
  // A factor of 0 counts as 1, so "custom" gives the source size instead of a division by zero.
  const double f = std::max(factor, 1);
  return {rounded(source.width / f), rounded(source.height / f)};
}

// With nothing detected, a 300 x 120 picture on a 64 x 64 canvas gives 150 x 60, then 75 x 30,
// then 38 x 15, which fits, so the answer is "1/8".
std::string_view initialScale(ImageSize source, int detectedFactor, ImageSize canvas) {
  for (const ScalePreset& preset : importScales())
    if (detectedFactor > 1 && preset.factor == detectedFactor) return preset.id;
  for (const ScalePreset& preset : importScales()) {
    if (preset.factor == 0) continue;
    const ImageSize result = presetResult(source, preset.factor);
    if (result.width <= canvas.width && result.height <= canvas.height) return preset.id;
  }
  return "1/10";
}

bool fitsDocument(ImageSize size) {
  return size.width >= 1 && size.height >= 1 && size.width <= kMaxCanvasSide && size.height <= kMaxCanvasSide;
}

TabTooLarge tabTooLarge(ImageSize source) {
  const std::string limit = std::to_string(kMaxCanvasSide);
  for (const ScalePreset& preset : importScales()) {
    // The test above 1 passes over both "original" and "custom".
    if (preset.factor > 1 && fitsDocument(presetResult(source, preset.factor)))
      return {"dialog.import.tabTooLarge", {limit, std::string(preset.id)}};
  }
  return {"dialog.import.tabTooLargeCustom", {limit}};
}

int customSideEntry(std::string_view text) {
  const auto value = numberOf(text);
  if (!value) return 1;
  return std::clamp(rounded(*value), 1, 2048);
}

int lockedHeight(int width, ImageSize source) {
  // A source of 200 x 100 has ratio 2, so a width of 50 gives a height of 25. The max keeps a zero
  // source height from dividing.
  const double ratio = static_cast<double>(source.width) / std::max(source.height, 1);
  return rounded(width / ratio);
}

int lockedWidth(int height, ImageSize source) {
  const double ratio = static_cast<double>(source.width) / std::max(source.height, 1);
  return rounded(height * ratio);
}

std::optional<int> canvasSideEntry(std::string_view text) {
  const auto value = numberOf(text);
  if (!value) return std::nullopt;
  return std::clamp(rounded(*value), 1, 200);
}

AnchorOffset anchorOffset(std::string_view anchor, ImageSize before, ImageSize after) {
  // The last letter weighs x and the first letter y; an axis the anchor does not name gets 0.5.
  // Growing 10 x 10 to 15 x 15 moves the art by (5, 0) for "ne" and by (2, 2) for "c".
  const double ax = anchor.ends_with('e') ? 1 : (anchor.ends_with('w') ? 0 : 0.5);
  const double ay = anchor.starts_with('s') ? 1 : (anchor.starts_with('n') ? 0 : 0.5);
  return {static_cast<int>(std::trunc((after.width - before.width) * ax)),
          static_cast<int>(std::trunc((after.height - before.height) * ay))};
}

BaseSizeEntry baseSizeEntry(std::string_view digits) {
  const auto value = numberOf(digits);
  if (!value) return {true, std::nullopt};
  const int size = rounded(*value);
  // A size out of range is still returned, marked invalid: "300" gives false with 300.
  return {size >= 4 && size <= 256, size};
}

std::string digitsOnly(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

ReportLine importReportLine(const ImportReportItem& item) {
  const std::string prefix = "dialog.importReport.";
  // This kind puts what was skipped into the key itself and passes no arguments, so it returns
  // before the name is read.
  if (item.kind == "skippedData") return {prefix + "data." + item.what.value_or(""), {}};
  const std::string name = item.name.value_or("");
  auto number = [](const std::optional<int>& n) { return std::to_string(n.value_or(0)); };
  if (item.kind == "normalizedBlend") return {prefix + item.kind, {name, item.blendMode.value_or("")}};
  if (item.kind == "flattenedGroup") return {prefix + item.kind, {name, number(item.childCount)}};
  if (item.kind == "quantized") return {prefix + item.kind, {number(item.fromColors), number(item.toColors)}};
  if (item.kind == "foldedAnimation") return {prefix + item.kind, {name, number(item.layerCount)}};
  return {prefix + item.kind, {name}};
}

bool psdTooManyLayers(int layerCount) { return layerCount > 64; }
bool psdTooLarge(int width, int height) { return width > 200 || height > 200; }

}  // namespace dad
