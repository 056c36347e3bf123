/*
 * Holds the timeline's rules as plain functions over indices and views. timelineColumns folds
 * collapsed tags into columns; the frame lookup, the drop gaps and the tag bands work on such a
 * list, passing over order-gap columns, whose width still counts toward x. Gap g is the place
 * before frame g, so gaps run from 0 to the frame count. The rest turns typed durations, frame
 * numbers, cel links and loop ranges into values, labels and menu states.
 */
#include "editor/state/timeline/timeline_view_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "editor/core/values/js_value.h"

namespace dad {

std::vector<TimelineColumn> timelineColumns(int frameCount, const std::vector<TagView>& tags,
                                            const std::set<std::string>& collapsedTagIds) {
  // Which collapsed tag owns each frame: the first in the list that covers it.
  std::vector<int> owner(static_cast<std::size_t>(std::max(frameCount, 0)), -1);
  for (std::size_t t = 0; t < tags.size(); ++t) {
    if (!collapsedTagIds.contains(tags[t].id)) continue;
    for (int f = std::max(tags[t].from, 0); f <= std::min(tags[t].to, frameCount - 1); ++f)
      if (owner[static_cast<std::size_t>(f)] < 0) owner[static_cast<std::size_t>(f)] = static_cast<int>(t);
  }
  std::vector<TimelineColumn> columns;
  for (int f = 0; f < frameCount; ++f) {
    const int tag = owner[static_cast<std::size_t>(f)];
    // With 6 frames and tag 1 to 3 collapsed, the columns are 0, 1 to 3, 4 and 5. If a collapsed
    // tag earlier in the list owned frame 2, the fold would split around it.
    if (tag >= 0 && !columns.empty() && columns.back().tag == tag && columns.back().last == f - 1) {
      columns.back().last = f;
      continue;
    }
    TimelineColumn column{f, f, std::nullopt};
    if (tag >= 0) column.tag = tag;
    columns.push_back(column);
  }
  return columns;
}

// An order gap carries the same frame as the column after it, so without the orderGap test the gap
// would be found first.
int columnOfFrame(const std::vector<TimelineColumn>& columns, int frame) {
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (!columns[c].orderGap && frame >= columns[c].first && frame <= columns[c].last) return static_cast<int>(c);
  return -1;
}

IndexSpan visibleSpan(double offset, double size, double inset, double cell, int count) {
  const int first = static_cast<int>(std::floor((offset - inset) / cell)) - kGridOverscan;
  const int last = static_cast<int>(std::ceil((offset + size - inset) / cell)) + kGridOverscan;
  // The second index is one past the end. Offset 200, size 300, inset 100 and cell 20 give 5 and
  // 20 before kGridOverscan widens them.
  return {std::clamp(first, 0, count), std::clamp(last, 0, count)};
}

bool gapAllowed(int gap, int from, int to, const std::vector<TagView>& tags) {
  return std::ranges::all_of(tags, [&](const TagView& tag) {
    // Tag 2 to 5 is split by gaps 3, 4 and 5, while 2 and 6 are its borders. A splitting gap is
    // allowed only when the dragged frames overlap the tag.
    const bool inside = gap > tag.from && gap <= tag.to;
    const bool overlaps = from <= tag.to && to >= tag.from;
    return !inside || overlaps;
  });
}

// A gap inside a folded column resolves to the next column's left edge: with columns 0, 1 to 3 and
// 4, gap 2 sits at two column widths.
double gapX(const std::vector<TimelineColumn>& columns, int gap) {
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (!columns[c].orderGap && gap <= columns[c].first) return static_cast<double>(c) * kFrameColumnWidth;
  return static_cast<double>(columns.size()) * kFrameColumnWidth;
}

std::optional<int> nearestGap(double x, const std::vector<TimelineColumn>& columns, int frameCount, int from,
                              int to, const std::vector<TagView>& tags) {
  std::optional<int> best;
  double bestDistance = std::numeric_limits<double>::infinity();
  auto consider = [&](int gap, double at) {
    const double distance = std::abs(x - at);
    if (distance < bestDistance && gapAllowed(gap, from, to, tags)) {
      best = gap;
      bestDistance = distance;
    }
  };
  // Only column starts and the far end are offered, so no drop lands inside a folded column. On
  // equal distance the gap further left stays.
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (!columns[c].orderGap) consider(columns[c].first, static_cast<double>(c) * kFrameColumnWidth);
  consider(frameCount, static_cast<double>(columns.size()) * kFrameColumnWidth);
  return best;
}

FrameDrop frameDropOf(int gap, int from, int to, bool copy) {
  if (copy) return FrameDrop::Copy;
  // For frames 2 to 3, gaps 2, 3 and 4 leave the order unchanged; 1 or 5 moves them.
  return gap < from || gap > to + 1 ? FrameDrop::Move : FrameDrop::None;
}

std::optional<int> nudgeGap(int index, int direction, int frameCount) {
  // Gap index + 1 is the frame's own right border, so one place to the right needs index + 2.
  const int gap = direction < 0 ? index - 1 : index + 2;
  if (gap < 0 || gap > frameCount) return std::nullopt;
  return gap;
}

std::optional<int> durationEntry(std::string_view text) {
  const std::string trimmed = jsTrim(text);
  double value = 0;
  const char* end = trimmed.data() + trimmed.size();
  auto [ptr, error] = std::from_chars(trimmed.data(), end, value);
  // Parsing must reach the end, so 12ms is refused. from_chars also reads inf and nan, which the
  // finite test drops.
  if (trimmed.empty() || error != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  const double rounded = jsRound(value);
  if (rounded <= 0) return std::nullopt;
  // Clamping before the cast keeps a huge entry within int. An entry of 0.4 has already rounded to
  // 0 and been refused.
  return static_cast<int>(std::clamp(rounded, double{kMinFrameMs}, double{kMaxFrameMs}));
}

// 12 fps gives 83 ms; 0 or less counts as 1 and gives 1000.
int frameMsOfFps(int fps) { return static_cast<int>(jsRound(1000.0 / std::max(fps, 1))); }

std::string tagLaneLabel(const TagView& tag) {
  if (tag.direction == "reverse") return tag.name + " ←";
  if (tag.direction == "pingpong") return tag.name + " ⇄";
  return tag.name;
}

std::vector<TagBand> tagBands(const std::vector<TagView>& tags, const std::vector<TimelineColumn>& columns,
                              const std::function<double(const std::string&)>& labelWidth) {
  std::vector<int> order(tags.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // At the same start the longer tag goes first and so gets the lower lane.
  std::ranges::stable_sort(order, [&](int a, int b) {
    const TagView& x = tags[static_cast<std::size_t>(a)];
    const TagView& y = tags[static_cast<std::size_t>(b)];
    return x.from != y.from ? x.from < y.from : x.to > y.to;
  });
  std::vector<double> laneEnds;
  std::vector<TagBand> bands;
  for (int index : order) {
    const TagView& tag = tags[static_cast<std::size_t>(index)];
    // A tag end without a column falls back to column 0 or to the first column, so the band spans
    // at least one column.
    const int firstColumn = std::max(columnOfFrame(columns, tag.from), 0);
    const int lastColumn = std::max(columnOfFrame(columns, tag.to), firstColumn);
    const double left = firstColumn * double{kFrameColumnWidth};
    const double width = (lastColumn - firstColumn + 1) * double{kFrameColumnWidth} - 3;
    const double chip = std::min(160.0, labelWidth(tagLaneLabel(tag)) + 8);
    // The label chip can be wider than the band: a label width of 50 makes a chip of 58 and claims
    // at least 62, which pushes a tag starting within that stretch to another lane.
    const double claimed = std::max(left + width, left + chip + 4);
    std::size_t lane = 0;
    while (lane < laneEnds.size() && laneEnds[lane] > left) ++lane;
    if (lane == laneEnds.size()) laneEnds.push_back(0);
    laneEnds[lane] = claimed;
    bands.push_back({index, left, width, static_cast<int>(lane)});
  }
  return bands;
}

int laneCount(const std::vector<TagBand>& bands) {
  int lanes = 0;
  for (const TagBand& band : bands) lanes = std::max(lanes, band.lane + 1);
  return lanes;
}

std::string twoDigits(int n) {
  std::string text = std::to_string(n);
  return n >= 0 && n < 10 ? "0" + text : text;
}

std::string frameRangeText(int first, int last) { return twoDigits(first + 1) + "–" + twoDigits(last + 1); }

std::string celRangeChipText(const GridCelRange& range) {
  std::string text = "cel " + twoDigits(range.start + 1);
  if (range.end > range.start) text += "–" + twoDigits(range.end + 1);
  return text;
}

ChipAction celRangeAction(const GridCelRange& range, const std::vector<FrameView>& frames, const CelLinks& links) {
  if (range.layerIds.size() != 1) return ChipAction::None;
  std::optional<std::string> group;
  bool shared = true;
  for (int f = range.start; f <= range.end && f < static_cast<int>(frames.size()); ++f) {
    auto it = links.find(range.layerIds[0] + ":" + frames[static_cast<std::size_t>(f)].id);
    // One unlinked cel or a second group ends the search. Unlink needs a single group across the
    // range, and one linked cel is enough for it.
    if (it == links.end() || (group && *group != it->second)) {
      shared = false;
      break;
    }
    group = it->second;
  }
  // group stays empty when the range starts past the last frame, so shared alone does not decide.
  if (shared && group) return ChipAction::Unlink;
  return range.end > range.start ? ChipAction::Link : ChipAction::None;
}

FrameMenuState frameMenuState(int frame, int frameCount, std::optional<FrameRange> loop,
                              const std::vector<TagView>& tags) {
  FrameMenuState state;
  state.moveLeft = frame > 0;
  state.moveRight = frame < frameCount - 1;
  state.deleteFrame = frameCount > 1;
  state.hasLoop = loop.has_value();
  if (loop && loop->end > loop->start) {
    state.deleteSelected = loop->end - loop->start + 1;
    // Loop 0 to 3 selects 4 frames; in a document of just 4 the deletion is disabled, as no frame
    // would remain.
    state.deleteSelectedEnabled = *state.deleteSelected < frameCount;
  }
  // One-frame tags are left out; the stored numbers are indices into tags.
  for (std::size_t t = 0; t < tags.size(); ++t)
    if (tags[t].to > tags[t].from && frame >= tags[t].from && frame <= tags[t].to)
      state.removableTags.push_back(static_cast<int>(t));
  return state;
}

}  // namespace dad
