/*
 * Runs pen and eraser strokes from pointer samples to undo steps. startStroke opens a session,
 * setPixel sends each sample to paintSample, and endStroke closes the session and records its
 * changes as one delta. paintSample joins the sample to the last one, then takes every point
 * through brush, wrap and symmetry to Plotter, which writes the cel directly and notes old and new
 * indices. Without a session, paintSample keeps its own change list and records it at once. The
 * session, the end of the last stroke and the cached selection mask live in PenStrokes.
 */
#include "editor/state/tools/pen_stroke.h"

#include <algorithm>
#include <utility>

#include "editor/core/model/own_pixels.h"
#include "editor/core/raster/brush.h"
#include "editor/core/raster/line_raster.h"
#include "editor/core/raster/symmetry.h"
#include "editor/core/raster/wrap_mode.h"
#include "editor/state/cel_block.h"
#include "editor/state/tools/pen_inks.h"
#include "editor/state/pixel_delta.h"
#include "editor/state/selection_to_mask.h"
#include "editor/state/tools/tool_options.h"

namespace dad {

namespace {

// ---- change records -------------------------------------------------------------------

PixelChanges noChanges(const Document& doc) {
  // entryAt holds one slot per canvas pixel, so any valid canvas position can index it directly.
  PixelChanges changes;
  changes.width = doc.width;
  changes.height = doc.height;
  changes.entryAt.assign(pixelCount(doc.width, doc.height), -1);
  return changes;
}

bool changedBefore(const PixelChanges& changes, int i) {
  return changes.entryAt[static_cast<std::size_t>(i)] >= 0;
}

// Keeps the first `before` and the latest `after`. A pixel going from 3 to 5 and then to 7 in one
// stroke has a single entry, 3 to 7, so undo returns to the state before the stroke.
void noteChange(PixelChanges& changes, int i, std::uint8_t old, std::uint8_t now) {
  int& entry = changes.entryAt[static_cast<std::size_t>(i)];
  if (entry >= 0) {
    changes.after[static_cast<std::size_t>(entry)] = now;
    return;
  }
  // The entry number is the list size before the three parallel lists grow.
  entry = static_cast<int>(changes.positions.size());
  changes.positions.push_back(i);
  changes.before.push_back(old);
  changes.after.push_back(now);
}

// A canvas resized under the stroke has taken the pixels drawn so far into the resize's
// own step; positions of the old size mean other pixels now, so the record starts over.
void fitChangesToCanvas(StrokeSession& session, const Document& doc) {
  if (session.changes.width != doc.width || session.changes.height != doc.height)
    session.changes = noChanges(doc);
}

// refreshCel is used only when recordPixelDelta returns true and the callback is set; in the other
// cases the full refresh runs, if there is one.
void record(PenStrokes& strokes, const std::string& layerId, const std::string& frameId,
            PixelChanges changes) {
  const bool oneCel = recordPixelDelta(strokes.ctx.editor, layerId, frameId,
                                       std::move(changes.positions), std::move(changes.before),
                                       std::move(changes.after));
  if (oneCel && strokes.ctx.refreshCel) strokes.ctx.refreshCel(layerId, frameId);
  else if (strokes.ctx.refresh) strokes.ctx.refresh();
}

void tellInk(const StrokeContext& ctx, std::string_view code) {
  if (ctx.inkFeedback) ctx.inkFeedback(code);
}

// ---- what a sample reads -----------------------------------------------------------------

// The selection's mask, or nothing when there is no selection. A selection none of
// whose cells lie on the canvas selects nothing.
const Pixels* selectionMask(PenStrokes& strokes, const Document& doc) {
  const Selection& selection = strokes.ctx.selection;
  if (selection.empty()) return nullptr;
  SelectionMaskCache& cache = strokes.maskCache;
  // The mask is laid out for one canvas size, so a resize invalidates it just as a changed
  // selection does.
  if (!cache.made || cache.width != doc.width || cache.height != doc.height ||
      cache.selection != selection) {
    auto mask = selectionToMask(selection, doc.width, doc.height);
    cache.mask = mask ? std::move(mask->mask) : Pixels(pixelCount(doc.width, doc.height), 0);
    cache.selection = selection;
    cache.width = doc.width;
    cache.height = doc.height;
    cache.made = true;
  }
  return &cache.mask;
}

// The brush of the pen and the eraser; every other tool draws single pixels.
Brush sampleBrush(const StrokeContext& ctx) {
  if (!isBrushTool(ctx.tool)) return Brush{};
  return resolveBrushRef(toolBrushOf(ctx.options.brushes, ctx.tool), ctx.options.customBrushes);
}

// A wrapping axis accepts any coordinate, as pixelIndexWrapped brings it back onto the canvas
// later.
bool onAxis(int v, int n, bool wraps) { return wraps || (v >= 0 && v < n); }

// The cel's pixels when the layer and frame exist and the cel may be drawn on; the cel
// is made when missing. Groups hold no pixels.
Pixels* drawablePixels(OpContext& editor, const std::string& layerId, const std::string& frameId) {
  Document& doc = editor.doc();
  if (drawBlockOf(doc, layerId, frameId)) return nullptr;
  LayerP layer = findLayer(doc, layerId);
  if (!layer || layer->kind == LayerKind::Group || !findFrame(doc, frameId)) return nullptr;
  CelP cel = celMadeOn(editor, layerId, frameId);
  Pixels& pixels = ownPixels(doc, *cel);
  // Plotter indexes by canvas position without a bounds check, so a shorter buffer is refused
  // here.
  if (pixels.size() < pixelCount(doc.width, doc.height)) return nullptr;
  return &pixels;
}

// The sample's points: the line from the previous sample, without its first point.
std::vector<PixelPoint> samplePoints(const StrokeSession* session, PixelPoint at, bool flush) {
  // A flushed point is drawn alone: it was already part of an earlier line and was only held back
  // by the pixel-perfect filter.
  if (flush || !session || !session->last || *session->last == at) return {at};
  std::vector<PixelPoint> walk = bresenhamLine(session->last->x, session->last->y, at.x, at.y);
  // The previous sample has already handled this point. From (2,2) to (5,2) the walk keeps (3,2),
  // (4,2) and (5,2).
  if (!walk.empty() && walk.front() == *session->last) walk.erase(walk.begin());
  return walk;
}

// The filter holds the newest point until the next shows whether it is a corner. For (0,0), (1,0),
// (1,1) it releases (0,0), drops (1,0) and holds (1,1), which endStroke flushes. The result may
// therefore be empty.
std::vector<PixelPoint> perfectPoints(StrokeSession& session,
                                      const std::vector<PixelPoint>& points) {
  if (!session.pp) session.pp = newPixelPerfectState();
  std::vector<PixelPoint> released;
  for (const PixelPoint& p : points)
    for (const PixelPoint& q : pixelPerfectPush(*session.pp, p.x, p.y)) released.push_back(q);
  return released;
}

// ---- plotting --------------------------------------------------------------------------------

struct Plotter {
  Pixels& pixels;
  Palette& palette;
  SampleColors& colors;
  InkNotes& notes;
  PixelChanges& changes;
  const Pixels* mask;
  bool alphaLocked;
  int width;
  std::vector<int> rows;  // written, in the order first met

  void noteRow(int y) {
    if (std::find(rows.begin(), rows.end(), y) == rows.end()) rows.push_back(y);
  }

  // The mask is tested before the ink is asked, because inkedIndex has side effects: a pixel
  // outside the selection must not set shade notes or add blended colours to the palette.
  void plot(int i, int base) {
    if (mask && !(*mask)[static_cast<std::size_t>(i)]) return;
    const std::uint8_t old = pixels[static_cast<std::size_t>(i)];
    auto next = inkedIndex(colors, notes, palette, base, old, i % width, i / width,
                           changedBefore(changes, i));
    if (!next || *next == old) return;
    // Index 0 is transparent. Alpha lock refuses both filling a transparent pixel and clearing a
    // filled one.
    if (alphaLocked && (old == 0 || *next == 0)) return;
    const auto now = static_cast<std::uint8_t>(*next);
    pixels[static_cast<std::size_t>(i)] = now;
    noteChange(changes, i, old, now);
    noteRow(i / width);
  }
};

// Draws one sample into the cel. The checks come first, so a sample that is off the canvas or on a
// blocked cel adds no palette colours and does not move session->last.
void paintSample(PenStrokes& strokes, const std::string& layerId, const std::string& frameId,
                 PixelPoint at, bool erase, bool alt, bool flush) {
  const StrokeContext& ctx = strokes.ctx;
  Document& doc = ctx.editor.doc();
  const WrapAxes wrap = wrapAxes(ctx.tile);
  if (!onAxis(at.x, doc.width, wrap.x) || !onAxis(at.y, doc.height, wrap.y)) return;
  Pixels* pixels = drawablePixels(ctx.editor, layerId, frameId);
  if (!pixels) return;
  const LayerP layer = findLayer(doc, layerId);

  const Brush brush = sampleBrush(ctx);
  const auto offsets = brushOffsets(brush);
  const bool colorBrush = !erase && toolTraits(ctx.tool).savedBrush && isColorBrush(brush);
  auto colors = sampleColors(doc, ctx, *offsets, erase, alt, colorBrush);
  if (!colors) return;

  StrokeSession* session = strokes.session ? &*strokes.session : nullptr;
  std::vector<PixelPoint> points = samplePoints(session, at, flush);
  PixelChanges single;
  InkNotes singleNotes;
  if (session) {
    fitChangesToCanvas(*session, doc);
    // Must follow samplePoints, which reads the old value as the start of the line.
    session->last = at;
    // Reading the flag also clears it, so only the first sample of a joined line skips the
    // pixel-perfect filter.
    const bool lineStart = std::exchange(session->line, false);
    // A flushed point has already left the filter; pushing it again would hold it back once more.
    if (!flush && !lineStart && ctx.tool == ToolId::Pen && ctx.options.pixelPerfect) {
      points = perfectPoints(*session, points);
      // endStroke has no pointer sample of its own and draws the held point with these flags.
      session->pendingErase = erase;
      session->pendingAlt = alt;
    }
  } else {
    single = noChanges(doc);
  }

  Plotter plotter{*pixels,
                  *doc.palette,
                  *colors,
                  session ? session->notes : singleNotes,
                  session ? session->changes : single,
                  selectionMask(strokes, doc),
                  layer->alphaLocked,
                  doc.width,
                  {}};
  const std::optional<SymmetryGroup> group = symmetryGroup(ctx.symmetry);
  SymmetryImageBuffer images{};
  for (const PixelPoint& p : points) {
    for (std::size_t k = 0; k < offsets->size(); ++k) {
      const BrushOffset& o = (*offsets)[k];
      // The sum is made in long long so that a large coordinate plus an offset cannot overflow
      // int.
      const int target =
          pixelIndexWrapped(static_cast<long long>(p.x) + o.x, static_cast<long long>(p.y) + o.y,
                            doc.width, doc.height, wrap);
      if (target < 0) continue;
      const int base = colorBrush ? colors->brushIndices[k] : colors->index;
      if (!group) {
        plotter.plot(target, base);
        continue;
      }
      const int n = symmetryImages(*group, target % doc.width, target / doc.width, doc.width,
                                   doc.height, images, wrap);
      // Images are stored as x, y pairs. On a canvas 10 wide, the pair (3, 2) becomes 2 * 10 + 3 =
      // 23.
      for (int m = 0; m < n; ++m)
        plotter.plot(images[static_cast<std::size_t>(2 * m + 1)] * doc.width +
                         images[static_cast<std::size_t>(2 * m)],
                     base);
    }
  }

  // Inside a stroke only the touched rows are shown again; the undo record waits for endStroke.
  if (session) {
    if (!plotter.rows.empty() && ctx.requestStrokeComposite) ctx.requestStrokeComposite(plotter.rows);
    return;
  }
  if (!single.positions.empty()) record(strokes, layerId, frameId, std::move(single));
}

}  // namespace

void startStroke(PenStrokes& strokes, bool line) {
  // A stroke still open is finished and recorded first, since emplace below would discard its
  // changes.
  if (strokes.session) endStroke(strokes);
  const StrokeContext& ctx = strokes.ctx;
  Document& doc = ctx.editor.doc();
  const std::string layerId = ctx.activeLayerId.value_or("");
  if (auto block = drawBlockOf(doc, layerId, ctx.activeFrameId)) {
    if (ctx.editFeedback) ctx.editFeedback(*block, std::nullopt);
    return;
  }
  StrokeSession& session = strokes.session.emplace();
  session.layerId = layerId;
  session.frameId = ctx.activeFrameId;
  session.changes = noChanges(doc);
  const std::optional<StrokeEnd>& end = strokes.lastEnd;
  // The old end counts only for the same editor and inside the present canvas; otherwise the
  // stroke starts unjoined.
  if (line && isBrushTool(ctx.tool) && end && end->editor == &ctx.editor && end->x >= 0 &&
      end->y >= 0 && end->x < doc.width && end->y < doc.height) {
    // Presetting `last` is what draws the joining line: the first sample walks from here as if it
    // continued a stroke.
    session.last = PixelPoint{end->x, end->y};
    session.line = true;
  }
}

void setPixel(PenStrokes& strokes, int x, int y, bool erase, bool alt) {
  const StrokeContext& ctx = strokes.ctx;
  const std::string layerId = ctx.activeLayerId.value_or("");
  // A stroke writes the cel it began on; a change of the active cel ends it.
  if (strokes.session &&
      (strokes.session->layerId != layerId || strokes.session->frameId != ctx.activeFrameId)) {
    endStroke(strokes);
    startStroke(strokes);
    // startStroke may refuse the new cel. Going on would paint without a session and record each
    // sample as its own step.
    if (!strokes.session) return;
  }
  paintSample(strokes, layerId, ctx.activeFrameId, {x, y}, erase, alt, false);
}

void endStroke(PenStrokes& strokes) {
  if (!strokes.session) return;
  StrokeSession& live = *strokes.session;
  if (live.pp) {
    // The held point must be drawn while the session is still in place, because paintSample adds
    // its changes and notes there.
    if (auto held = pixelPerfectFlush(*live.pp))
      paintSample(strokes, live.layerId, live.frameId, *held, live.pendingErase, live.pendingAlt,
                  true);
  }
  // The session is taken out before the callbacks below run, so strokeInProgress is already false
  // when they are called.
  StrokeSession session = std::move(*strokes.session);
  strokes.session.reset();
  const StrokeContext& ctx = strokes.ctx;
  if (session.last) strokes.lastEnd = StrokeEnd{&ctx.editor, session.last->x, session.last->y};
  if (session.notes.blendPaletteFull) tellInk(ctx, "blendPaletteFull");
  // The canvas may have been resized since the last sample; old positions must not reach the
  // record.
  fitChangesToCanvas(session, ctx.editor.doc());
  const std::optional<ShadeNotes>& shade = session.notes.shade;
  // With nothing changed there is no undo step, but the shade ink still explains itself. Having
  // met the ramp takes precedence over having met pixels outside it.
  if (session.changes.positions.empty()) {
    if (shade && shade->sawRamp)
      tellInk(ctx, shade->toLight ? "clampedLight" : "clampedDark");
    else if (shade && shade->sawOutside)
      tellInk(ctx, "outside");
    return;
  }
  if (shade) tellInk(ctx, "shifted");
  record(strokes, session.layerId, session.frameId, std::move(session.changes));
}

// Unlike endStroke, this flushes no held point, sends no feedback and leaves lastEnd as it was.
void dropStroke(PenStrokes& strokes) { strokes.session.reset(); }

void forgetStrokeEnd(PenStrokes& strokes) { strokes.lastEnd.reset(); }

}  // namespace dad
