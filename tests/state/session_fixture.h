/*
 * Holds in one object the values that the warp and tween sessions work on, so that a test can set
 * them, call a session and look at what changed. Both sessions are built from the same editor,
 * selection, transform and history, and report back through lambdas that write into the fixture.
 * The constructor builds the document after the sessions exist, then empties the undo history and
 * picks the active frame and layer. Helpers reach into the document directly, beside the undo
 * history.
 */
#pragma once
// A document with the editing state's side of the warp and tween sessions: the values
// the sessions read and set, and counters of the callbacks they make.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/document_reads.h"
#include "editor/state/warp/tween_session.h"
#include "editor/state/warp/warp_session.h"

namespace dad::test {

// The lambdas below capture this, so a fixture must stay where it was made: in a copy or a moved
// one they would still write to the old object.
struct SessionFixture {
  Editor editor;
  std::string frame;
  std::optional<std::string> layer;
  std::vector<std::string> selectedLayers;
  std::vector<std::string> selection;
  ToolId tool = ToolId::Pen;
  bool moveArmed = false;
  MoveScope moveScope = MoveScope::Auto;
  std::optional<FloatingExtent> floating;
  // One entry per message in the order reported: its code and, where there is one, a name.
  std::vector<std::pair<std::string, std::optional<std::string>>> feedback;
  std::optional<WarpSession> transform;
  WarpHistory history;
  // Read through a lambda at the time of the call, so a test can set it between two calls.
  std::optional<Jitter> jitter;
  int refreshes = 0;
  int sessionChanges = 0;
  int waveChanges = 0;

  // Members are initialised in the order they are declared, so whatever is named here has to stay
  // above this line.
  WarpActions warp{{editor, frame, layer, selectedLayers, selection,
                    [this](std::vector<std::string> s) { selection = std::move(s); }, tool,
                    moveArmed, moveScope, [this] { return floating; },
                    [this](std::string_view code, const std::optional<std::string>& name) {
                      feedback.emplace_back(std::string(code), name);
                    },
                    [this](const std::string& layerId, const std::string& frameId) {
                      // A layer that is not found skips the layer lock, which needs the object,
                      // and is judged by the cel's lock alone.
                      LayerP l = findLayer(editor.doc(), layerId);
                      return (l && isEffectivelyLocked(editor.doc(), *l)) ||
                             celLockReason(editor.doc(), layerId, frameId).has_value();
                    },
                    transform, history, [this] { return jitter; }, [this] { ++refreshes; },
                    [this] { ++sessionChanges; }}};

  // The callback that takes a text answers nothing whatever it is asked, so no tween test gets a
  // value from it.
  TweenSessions tweens{{editor, frame, layer, selection,
                        [this](std::vector<std::string> s) { selection = std::move(s); }, transform,
                        history, [this] { return jitter; },
                        [](std::string_view) -> std::optional<std::string> { return std::nullopt; },
                        [this] { ++refreshes; }, [this] { ++sessionChanges; },
                        [this] { ++waveChanges; }},
                       std::nullopt,
                       std::nullopt};

  // A width x height document of `frames` frames and no undo steps; its first layer and
  // frame active.
  explicit SessionFixture(int width = 16, int height = 16, int frames = 1)
      : editor(createDocument(width, height)) {
    // Starts at 1 because the new document already has its first frame.
    for (int i = 1; i < frames; ++i) applyOp(editor, {{"op", "addFrame"}});
    editor.doc().palette->colors.push_back(packRgba(255, 0, 0));  // index 1
    editor.reset(cloneDocument(editor.doc()));  // start with an empty history
    // The ids are read after the reset, from the document the editor holds from then on.
    frame = frameId(0);
    layer = layerId(0);
  }

  Document& doc() { return editor.doc(); }
  // The index counts from 0 and must name an existing frame; the same holds for layerId.
  std::string frameId(int i) { return documentFrames(doc())[static_cast<std::size_t>(i)]->id; }
  std::string layerId(int i) { return documentLayers(doc())[static_cast<std::size_t>(i)]->id; }
  // Goes through an op, so unlike paint it can add an undo step. The parent key is left out when
  // no parent is given, rather than sent empty.
  std::string addLayer(const std::string& name, const char* kind = "image",
                       const std::optional<std::string>& parent = std::nullopt) {
    OpJson op = {{"op", "addLayer"}, {"name", name}, {"kind", kind}};
    if (parent) op["parentId"] = *parent;
    return applyOp(editor, op).ids["layerId"].get<std::string>();
  }
  // The reference leads into the document itself, so a write through it changes the cel without an
  // op.
  Pixels& cel(const std::string& layerId, const std::string& frameId) {
    return *ensureCel(doc(), layerId, frameId)->pixels;
  }
  // Paints the box [x0, x1] x [y0, y1] (inclusive) with index 1.
  void paint(const std::string& layerId, const std::string& frameId, int x0, int y0, int x1,
             int y1, std::uint8_t index = 1) {
    // Pixels run row by row, so the box must lie inside the canvas: on one 16 wide, x = 16 in row
    // 0 is index 16, which is the first pixel of row 1.
    Pixels& p = cel(layerId, frameId);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        p[static_cast<std::size_t>(y * canvasWidth(doc()) + x)] = index;
  }
  std::size_t steps() { return editor.undoStack().size(); }
  std::vector<std::string> feedbackCodes() {
    std::vector<std::string> out;
    for (const auto& f : feedback) out.push_back(f.first);
    return out;
  }
};

}  // namespace dad::test
