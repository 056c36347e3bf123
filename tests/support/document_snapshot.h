#pragma once
// A deep copy of every field of a Document, for tests that check that something
// changed nothing (a refusal, an undo, a rolled-back list) or that redo brought the
// same state back. Shared records are compared by value; the cel map keeps its order;
// palette names and positions are compared as read (padded to the palette's length).
//
// The snapshot names every member of Document: adding one to Document breaks the
// build here until the snapshot covers it.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"

namespace dad::test {

struct CelSnapshot {
  std::string key;
  std::string layerId;
  std::string frameId;
  std::string imageId;
  std::optional<Pixels> pixels;
  friend bool operator==(const CelSnapshot&, const CelSnapshot&) = default;
};

struct ClipSnapshot {
  std::string id;
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<Frame> frames;
  std::vector<Layer> layers;
  std::vector<CelSnapshot> cels;
  std::optional<std::string> exportMode;
  friend bool operator==(const ClipSnapshot&, const ClipSnapshot&) = default;
};

struct DocumentSnapshot {
  int width = 0;
  int height = 0;
  std::optional<Palette> palette;
  std::vector<Layer> layers;
  std::vector<Frame> frames;
  std::vector<CelSnapshot> cels;
  std::vector<Deformer> deformers;
  std::vector<TweenSpan> tweens;
  std::vector<FrameTag> tags;
  std::vector<Ramp> ramps;
  std::vector<Slice> slices;
  std::vector<SavedSelection> selections;
  std::vector<Terrain> terrains;
  std::vector<ClipSnapshot> clips;
  DocMeta meta;
  std::optional<Symmetry> symmetry;
  std::optional<std::string> tile;
  std::optional<AgentInfo> agent;
  std::optional<std::vector<ExportRecipe>> exports;
  friend bool operator==(const DocumentSnapshot&, const DocumentSnapshot&) = default;
};

DocumentSnapshot snapshotOf(const Document& doc);

// The names of the fields that differ, joined by ", "; empty when the two are equal.
std::string differingFields(const DocumentSnapshot& a, const DocumentSnapshot& b);

// gtest prints a snapshot by its size only; the differing fields say more.
void PrintTo(const DocumentSnapshot& snapshot, std::ostream* os);

}  // namespace dad::test
