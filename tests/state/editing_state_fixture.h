#pragma once
// An editing state over an in-memory store, a hand-driven scheduler and the given
// settings, recording the feedback it gives and how often it tells the views.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/model/document.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/document_reads.h"
#include "editor/state/editing_state.h"
#include "tests/state/manual_scheduler.h"

namespace dad::test {

struct EditingFixture {
  MemoryKeyValueStore store;
  ManualScheduler clock;
  Json settings = Json::object();
  std::vector<std::pair<std::string, std::optional<std::string>>> feedback;
  std::vector<std::string> inkFeedback;
  int changes = 0;
  std::unique_ptr<EditingState> state;
  ScopedConnection counting;  // counts into `changes`

  explicit EditingFixture(EditingStateArgs args = {}) { start(std::move(args)); }

  // A new state with these arguments; the store, clock and settings stay.
  void start(EditingStateArgs args = {}) {
    args.editFeedback = [this](std::string_view code, const std::optional<std::string>& name) {
      feedback.emplace_back(std::string(code), name);
    };
    args.inkFeedback = [this](std::string_view code) { inkFeedback.emplace_back(code); };
    state.reset();
    state = std::make_unique<EditingState>(
        std::move(args),
        EditingEnvironment{store,
                           [this](std::string_view key) -> Json {
                             auto it = settings.find(std::string(key));
                             return it == settings.end() ? Json() : *it;
                           },
                           clock.scheduler(),
                           {}});
    counting = state->changed().connect([this] { ++changes; });
  }

  EditingState& s() { return *state; }
  Editor& editor() { return state->rootEditor(); }
  Document& doc() { return state->editor().doc(); }
  std::string frameId(std::size_t i) { return documentFrames(doc())[i]->id; }
  std::string layerId(std::size_t i) { return documentLayers(doc())[i]->id; }
  std::size_t steps() { return editor().undoStack().size(); }

  // A layer added through an op (one undo step).
  std::string addLayer(const std::string& name) {
    return state->runOp({{"op", "addLayer"}, {"name", name}}).ids["layerId"].get<std::string>();
  }
  std::string addFrame() {
    return state->runOp({{"op", "addFrame"}}).ids["frameId"].get<std::string>();
  }
  // Writes the index at (x, y) of the layer's cel in the frame, in place.
  void paint(const std::string& layer, const std::string& frame, int x, int y, std::uint8_t index) {
    (*ensureCel(doc(), layer, frame)->pixels)[static_cast<std::size_t>(y * doc().width + x)] = index;
  }
};

inline EditingStateArgs sizedArgs(int width, int height) {
  EditingStateArgs args;
  args.width = width;
  args.height = height;
  return args;
}

// A separate document's editor of the given size, for attaching.
inline std::shared_ptr<Editor> otherEditor(int width = 8, int height = 8) {
  return std::make_shared<Editor>(createDocument(width, height));
}

}  // namespace dad::test
