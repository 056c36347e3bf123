// Pasting, moving, committing and cancelling the floating pixels. A committed move
// writes the lifted indices back as one undo step over every layer it took; a paste
// or copy drag writes colours into the active cel.

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"
#include "editor/core/raster/wrap_mode.h"
#include "editor/ops/commit_pixels.h"
#include "editor/state/cel_block.h"
#include "editor/state/document_reads.h"
#include "editor/state/selection/selection_edit_support.h"
#include "editor/state/step_builder.h"

namespace dad {

namespace {

// Narrows to int by stopping at the ends of its range: 2147483647 + 1 stays 2147483647 instead of
// wrapping to a negative position.
int saturated(long long v) {
  return static_cast<int>(
      std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The cells written by a commit, each once, in the order written.
struct WrittenCells {
  // One flag per canvas pixel. Several layers, or a box wrapped onto itself, can hit the same
  // pixel, and the selection should name it once.
  std::vector<bool> seen;
  Selection texts;
  void add(int at, int width) {
    if (seen[static_cast<std::size_t>(at)]) return;
    seen[static_cast<std::size_t>(at)] = true;
    // Turns the pixel index into "column,row": index 35 at width 16 becomes "3,2". The index must
    // already be within the canvas.
    texts.push_back(std::to_string(at % width) + "," + std::to_string(at / width));
  }
};

// One lifted layer written back at the floating position: the delta of what changed
// since the lift, or nothing when the layer ends as it was.
std::optional<Command> writeBack(OpContext& editor, const LiftedLayer& lifted,
                                 const std::string& frameId, const FloatingPixels& f, WrapAxes axes,
                                 WrittenCells& written) {
  const Document& doc = editor.doc();
  LayerP layer = findLayer(doc, lifted.layerId);
  Pixels* pixels = layer ? writableCel(editor, *layer, frameId) : nullptr;
  if (!pixels) return std::nullopt;
  const int width = canvasWidth(doc), height = canvasHeight(doc);
  // For each pixel, the place of its entry in map, or -1 for none. This keeps one entry per pixel,
  // however often it is written.
  std::vector<int> slot(pixels->size(), -1);
  CelChanges map;
  // Enters the lifted pixels as going from their old value to 0. Nothing is written to the cel
  // here, so the code relies on the lift having zeroed them there already.
  for (std::size_t k = 0; k < lifted.positions.size() && k < lifted.before.size(); ++k) {
    const int at = lifted.positions[k];
    if (at < 0 || static_cast<std::size_t>(at) >= pixels->size()) continue;
    slot[static_cast<std::size_t>(at)] = static_cast<int>(map.positions.size());
    map.add(at, lifted.before[k], 0);
  }
  for (int row = 0; row < f.height; ++row)
    for (int col = 0; col < f.width; ++col) {
      const auto cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(f.width) +
                        static_cast<std::size_t>(col);
      // Index 0 is skipped, so clear cells of the box leave the pixels below them as they are.
      if (cell >= lifted.indices.size() || lifted.indices[cell] == 0) continue;
      const std::uint8_t value = lifted.indices[cell];
      // The sum is made in 64 bits, as the box may sit near the limits of int. Positions wrap
      // along the axes switched on; a negative answer means the cell falls off the canvas and is
      // lost.
      const int at = pixelIndexWrapped(1LL * f.x + col, 1LL * f.y + row, width, height, axes);
      if (at < 0) continue;
      const auto i = static_cast<std::size_t>(at);
      // A pixel first met here takes its old value from the cel. One with an entry keeps the old
      // value recorded there: a pixel lifted as 5 and now covered by 7 is recorded as 5 to 7, not
      // 0 to 7, so undo restores the state before the lift.
      if (slot[i] < 0) {
        slot[i] = static_cast<int>(map.positions.size());
        map.add(at, (*pixels)[i], value);
      } else {
        map.afters[static_cast<std::size_t>(slot[i])] = value;
      }
      (*pixels)[i] = value;
      written.add(at, width);
    }
  CelChanges delta;
  // Drops pixels that end as they began. Moving a 5 one pixel right onto a 1 leaves two changes, 5
  // to 0 and 1 to 5; putting the box back where it was lifted leaves 5 to 5 and no change.
  for (std::size_t k = 0; k < map.positions.size(); ++k)
    if (map.befores[k] != map.afters[k]) delta.add(map.positions[k], map.befores[k], map.afters[k]);
  if (delta.empty()) return std::nullopt;
  return pixelDeltaCommand(lifted.layerId, frameId, std::move(delta.positions),
                           std::move(delta.befores), std::move(delta.afters));
}

// Needs state.lift to be set, which commitFloating checks. The lift is taken out of the state
// first, so it cannot be written back or reverted a second time.
void commitMove(SelectionEdits& s, const FloatingPixels& f) {
  SelectionState& state = s.ctx.state;
  MoveLift lift = std::move(*state.lift);
  state.lift.reset();
  state.moveArmed = false;
  OpContext& editor = s.ctx.editor;
  Document& doc = editor.doc();
  // Shared by all the lifted layers, so the new selection is the union of what they wrote.
  WrittenCells written{std::vector<bool>(pixelCount(canvasWidth(doc), canvasHeight(doc))), {}};
  StepBuilder step(editor);
  for (const LiftedLayer& lifted : lift.layers) {
    auto delta = writeBack(editor, lifted, lift.frameId, f, wrapAxes(s.ctx.tile), written);
    if (!delta) continue;
    // The layer's delta goes in before the spans that are derived from it, and all layers end up
    // in the one step recorded below.
    step.applied(std::move(*delta));
    step.followTweens(lifted.layerId, lift.frameId);
  }
  step.record("move");
  refreshView(s);
  // The selection follows the moved pixels only if the lift came from one; otherwise it ends
  // empty.
  state.selection = lift.fromSelection ? std::move(written.texts) : Selection{};
}

// Colours written into the active cel where they land on the canvas; colours that no
// longer fit the palette are skipped.
void commitColors(SelectionEdits& s, const FloatingPixels& f) {
  LayerP layer = activeLayerOf(s);
  Document& doc = docOf(s);
  const std::string& frameId = s.ctx.activeFrameId;
  if (!layer) return;
  // The pixels are gone once this returns: say why nothing was written.
  if (layer->kind == LayerKind::Group) return sendFeedback(s, "pasteOnGroup", layer->name);
  if (auto block = celBlockOf(doc, layer->id, frameId)) return sendFeedback(s, *block, layer->name);
  const int width = canvasWidth(doc), height = canvasHeight(doc);
  // The state before the paste: the old values in the delta come from here, and nothing below
  // writes to it.
  const Pixels current = celPixelsOrBlank(doc, layer->id, frameId);
  // Each colour text is parsed and looked up once, failures included, so a large paste of few
  // colours stays cheap.
  std::unordered_map<std::string, int> indexOf;
  WrittenCells written{std::vector<bool>(current.size()), {}};
  CelChanges changes;
  for (int row = 0; row < f.height && static_cast<std::size_t>(row) < f.pixels.size(); ++row) {
    const auto& cells = f.pixels[static_cast<std::size_t>(row)];
    for (int col = 0; col < f.width && static_cast<std::size_t>(col) < cells.size(); ++col) {
      const auto& color = cells[static_cast<std::size_t>(col)];
      const long long x = 1LL * f.x + col, y = 1LL * f.y + row;
      // Unlike a committed move, colours do not wrap: cells beyond an edge are dropped.
      if (!color || x < 0 || y < 0 || x >= width || y >= height) continue;
      auto found = indexOf.find(*color);
      if (found == indexOf.end())
        found =
            indexOf.emplace(*color, findOrAddPaletteColor(*doc.palette, parseColor(*color))).first;
      if (found->second < 0) continue;
      const int at = static_cast<int>(y) * width + static_cast<int>(x);
      const auto value = static_cast<std::uint8_t>(found->second);
      // A pixel that already has the value is no change, yet it still joins the selection below.
      if (current[static_cast<std::size_t>(at)] != value)
        changes.add(at, current[static_cast<std::size_t>(at)], value);
      written.add(at, width);
    }
  }
  // The writable cel is asked for only when some pixel differs, so a paste that alters nothing
  // leaves the cel alone.
  if (Pixels* pixels = changes.empty() ? nullptr : writableCel(s.ctx.editor, *layer, frameId)) {
    for (std::size_t k = 0; k < changes.positions.size(); ++k)
      (*pixels)[static_cast<std::size_t>(changes.positions[k])] = changes.afters[k];
    recordCelChanges(s, layer->id, frameId, std::move(changes));
  } else {
    refreshView(s);  // the palette may have grown
  }
  s.ctx.state.selection = std::move(written.texts);
}

}  // namespace

void paste(SelectionEdits& s) {
  SelectionState& state = s.ctx.state;
  if (!state.clipboard) return;
  // Must come before the selection is cleared, because the commit sets the selection to the cells
  // it wrote.
  if (state.floating) commitFloating(s);
  state.selection.clear();
  if (!(s.ctx.warpOpen && s.ctx.warpOpen()) && s.ctx.setTool) s.ctx.setTool(ToolId::Move);
  const PixelClipboard& c = *state.clipboard;
  const Document& doc = docOf(s);
  // Keeps the original place but shifts the box onto the canvas: at canvas width 32, a clip 10
  // wide from x 30 lands at 22. A clip 40 wide would give -8 and starts at 0.
  const int x = std::max(0, saturated(std::min(1LL * c.originX, 1LL * canvasWidth(doc) - c.width)));
  const int y =
      std::max(0, saturated(std::min(1LL * c.originY, 1LL * canvasHeight(doc) - c.height)));
  state.floating = FloatingPixels{c.width, c.height, c.pixels, x, y, FloatingKind::Paste, {}, {}};
}

void setFloatingPos(SelectionEdits& s, int x, int y) {
  if (!s.ctx.state.floating) return;
  s.ctx.state.floating->x = x;
  s.ctx.state.floating->y = y;
}

void nudgeFloating(SelectionEdits& s, int dx, int dy) {
  if (!s.ctx.state.floating) return;
  FloatingPixels& f = *s.ctx.state.floating;
  f.x = saturated(1LL * f.x + dx);
  f.y = saturated(1LL * f.y + dy);
}

// "x" mirrors left to right; any other axis mirrors top to bottom. Answers false when nothing
// floats.
bool flipFloating(SelectionEdits& s, std::string_view axis) {
  SelectionState& state = s.ctx.state;
  if (!state.floating) return false;
  FloatingPixels& f = *state.floating;
  const bool columns = axis == "x";
  // Rows are padded to the full box before reversing. At width 4 a row holding only a, b must
  // become two clear cells, then b, a; reversing the short row would put b at the left edge.
  f.pixels.resize(static_cast<std::size_t>(f.height));
  for (auto& row : f.pixels) {
    row.resize(static_cast<std::size_t>(f.width));
    if (columns) std::ranges::reverse(row);
  }
  if (!columns) std::ranges::reverse(f.pixels);
  // A moved box also carries the lifted indices it writes back.
  if (state.lift)
    for (LiftedLayer& layer : state.lift->layers) {
      // Indices that do not fill the box cannot be mapped to its cells and stay as they are.
      if (layer.indices.size() != pixelCount(f.width, f.height)) continue;
      // Read from a copy, since the loop overwrites cells it still has to read: at width 4, x 0
      // takes from x 3 and later x 3 takes from x 0.
      const Pixels before = layer.indices;
      for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
          const int fromX = columns ? f.width - 1 - x : x, fromY = columns ? y : f.height - 1 - y;
          layer.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(x)] =
              before[static_cast<std::size_t>(fromY) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(fromX)];
        }
    }
  refreshView(s);
  return true;
}

void commitFloating(SelectionEdits& s) {
  SelectionState& state = s.ctx.state;
  if (!state.floating) return;
  const FloatingPixels f = std::move(*state.floating);
  // Moving the value out does not empty the optional, so it is reset here, before the commit runs.
  state.floating.reset();
  // Only a Move box with its lift writes palette indices back to their layers; anything else is
  // written as colours to the active layer.
  if (state.lift && f.kind == FloatingKind::Move)
    commitMove(s, f);
  else
    commitColors(s, f);
}

void cancelFloating(SelectionEdits& s) {
  SelectionState& state = s.ctx.state;
  // A reverted lift has changed the document, so the view is refreshed. Otherwise only the
  // floating box is dropped, and no pixel of a cel changes.
  if (revertMoveLift(state, docOf(s))) {
    refreshView(s);
    return;
  }
  state.floating.reset();
}

}  // namespace dad
