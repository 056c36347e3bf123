#pragma once
// Entering parts as nested documents. The path holds the levels entered, outermost
// first; each remembers the placement layer it was entered through and what the level
// above showed, so that leaving puts that view back. Which level the editing views
// show is handed to `show` (the document, or a part of it, with its view); the path
// itself knows no views. After each change `check` leaves every level whose part or
// placement is gone.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/render/region_render.h"
#include "editor/state/doc_view.h"
#include "editor/state/window_text.h"

namespace dad {

struct PartLevel {
  std::string clipId;
  std::string layerId;  // the placement layer entered, in the level above
  std::string name;     // the part's name when entered
  DocView parentView;   // what the level above showed
};

// A level the views show: the document (no part) or a part, with its view.
struct ShownLevel {
  std::optional<std::string> clipId;
  DocView view;
};

// The layer stack of a level: the document's or its part's; null for a part that is gone.
const LayerStack* levelStack(const Document& root, const std::optional<std::string>& clipId);

// The placement layers leading from `layers` down to one that places the part: a
// breadth-first search over the parts placed, each list scanned top first, every part
// looked into once.
std::optional<std::vector<std::string>> findPlacementChain(const Document& root, const std::vector<LayerP>& layers,
                                                           const std::string& clipId);

struct PartNavigationContext {
  std::function<const Document&()> root;
  std::function<DocView()> captureView;  // of the level shown now
  std::function<void(const ShownLevel&)> show;
  std::function<void()> flush;     // pending edits, before the level changes
  std::function<void()> vanished;  // a level was left because its part is gone
};

class PartNavigation {
 public:
  explicit PartNavigation(PartNavigationContext ctx) : ctx_(std::move(ctx)) {}

  const std::vector<PartLevel>& path() const { return path_; }
  // The part shown, none at the document.
  std::optional<std::string> currentPart() const;
  // Only a placement layer of the level shown, whose part has frames.
  bool enter(const std::string& layerId);
  // Makes the part the level shown, entering the placements that lead to it from this
  // level, or else from the document; false when none does.
  bool reveal(const std::string& clipId);
  // Keeps the first `level` levels.
  void leave(std::size_t level);
  void leaveOne();
  void leaveAll();
  void check();
  // The path is forgotten without showing anything (another tab is shown).
  void forget() { path_.clear(); }

 private:
  bool enterChain(std::vector<PartLevel> base, DocView view, const std::vector<std::string>& chain);
  void cut(std::size_t level);

  PartNavigationContext ctx_;
  std::vector<PartLevel> path_;
};

// What is drawn behind an entered part: the level above at its frame, its entered
// placement layer hidden and its palette variant applied, and where the part's origin
// lies in that picture.
struct PartUnderlay {
  RenderedImage image;
  int x = 0;
  int y = 0;
};
std::optional<PartUnderlay> partUnderlay(const Document& root, const std::vector<PartLevel>& path);

// The breadcrumbs shown inside a part: the document first, then each level; every
// entry but the last leaves to it.
struct PartCrumb {
  std::string label;
  std::string tooltip;                 // "" on the current level
  std::optional<std::size_t> leaveTo;  // the levels kept by a click; none on the current
  bool operator==(const PartCrumb&) const = default;
};
std::vector<PartCrumb> partCrumbs(const Document& root, const std::vector<PartLevel>& path,
                                  const std::string& title, const WindowText& text);

}  // namespace dad
