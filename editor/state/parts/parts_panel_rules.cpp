/*
 * Builds the parts panel's rows from the document's tree and the snapshot's views, then answers
 * which row is selected or comes next. partRows decides what is blocked; firstOpenPart and
 * stepPartSelection skip those rows, while selectedPart may still return one. Selections travel as
 * part ids, so they can be matched against a freshly built list.
 */
#include "editor/state/parts/parts_panel_rules.h"

#include <algorithm>

#include "editor/core/model/parts_graph.h"

namespace dad {

std::vector<PartRow> partRows(const Document& doc, const PartViews& views,
                              const std::optional<std::string>& hostClipId, const std::string& blockedText) {
  const OrderedMap<int> uses = clipUsageCounts(doc);
  std::vector<PartRow> out;
  for (const ClipTreeRow& tree : clipTreeRows(doc)) {
    auto view = std::find_if(views.begin(), views.end(), [&](const PartView& v) { return v.id == tree.id; });
    // A part the snapshot has no view for gets no row, as its size, frames and thumbnail come from
    // there.
    if (view == views.end()) continue;
    PartRow row;
    row.id = view->id;
    row.name = view->name;
    row.depth = tree.depth;
    row.width = view->width;
    row.height = view->height;
    row.frames = view->frames;
    const int* count = uses.find(tree.id);
    row.uses = count ? *count : 0;
    row.thumb = view->thumb;
    // Placing a container of the host inside the host would make a part contain itself. At the
    // document there is no host and nothing is blocked.
    if (hostClipId && clipReaches(doc, hostClipId, tree.id)) row.blockedReason = blockedText;
    out.push_back(std::move(row));
  }
  return out;
}

std::optional<std::string> firstOpenPart(const std::vector<PartRow>& rows) {
  auto open = std::find_if(rows.begin(), rows.end(), [](const PartRow& r) { return !r.blockedReason; });
  return open == rows.end() ? std::nullopt : std::optional<std::string>(open->id);
}

std::optional<std::string> selectedPart(const std::vector<PartRow>& rows, const std::optional<PartChoice>& choice,
                                        const std::string& activeLayerId, const std::vector<LayerView>& layers) {
  auto listed = [&](const std::string& id) {
    return std::any_of(rows.begin(), rows.end(), [&](const PartRow& r) { return r.id == id; });
  };
  // A choice counts only for the layer it was made on. If A was chosen on L1 and L2, which places
  // B, becomes active, the result is B.
  if (choice && choice->activeLayerId == activeLayerId && listed(choice->clipId)) return choice->clipId;
  for (const LayerView& l : layers)
    if (l.id == activeLayerId && l.placement && listed(l.placement->clipId)) return l.placement->clipId;
  return std::nullopt;
}

std::string partRowDetail(const PartRow& row, const WindowText& text) {
  if (row.blockedReason) return *row.blockedReason;
  std::string uses = row.uses == 0 ? text("part.usesNone", {}) : std::to_string(row.uses) + " " + text("part.usesLabel", {});
  return std::to_string(row.width) + "×" + std::to_string(row.height) + " · " + std::to_string(row.frames) + "f · " + uses;
}

std::optional<std::string> stepPartSelection(const std::vector<PartRow>& rows, const std::optional<std::string>& at,
                                             bool down) {
  std::vector<const PartRow*> open;
  for (const PartRow& r : rows)
    if (!r.blockedReason) open.push_back(&r);
  if (open.empty()) return std::nullopt;
  // A blocked, unknown or absent position is not found here, and stepping then starts at an end.
  // With rows A, B (blocked) and C, down from A gives C, down from B gives A, and down from C
  // stays on C.
  auto it = std::find_if(open.begin(), open.end(), [&](const PartRow* r) { return at && r->id == *at; });
  if (it == open.end()) return (down ? open.front() : open.back())->id;
  if (down) return (std::next(it) == open.end() ? *it : *std::next(it))->id;
  return (it == open.begin() ? *it : *std::prev(it))->id;
}

}  // namespace dad
