/*
 * Copies cels or whole layers into records that hold their own pixels, and builds the commands
 * that paste such a record into a document, whose canvas size and palette may differ. The document
 * is only read here; the change happens when the caller runs the returned command. Both pastes
 * merge the record's colours first, because the merge map is needed to remap each pixel buffer.
 * Their commands are collected in the order palette, then content, and joined into one, so a paste
 * is a single command.
 */
#include "editor/state/timeline/timeline_clipboard.h"

#include <algorithm>
#include <unordered_map>

#include "editor/state/document_reads.h"
#include "editor/state/palette/palette_merge.h"

namespace dad {

namespace {

FrameP newFrame(double durationMs) {
  auto frame = std::make_shared<Frame>();
  frame->id = newId("frame");
  frame->durationMs = durationMs;
  return frame;
}

// No commands means nothing to do, and a lone command is passed on as it is, so `name` is used
// only when there are two or more.
std::optional<Command> combined(std::vector<Command> commands, const char* name) {
  if (commands.empty()) return std::nullopt;
  if (commands.size() == 1) return std::move(commands.front());
  return compositeCommand(std::move(commands), name);
}

std::optional<Command> paletteGrowth(const Palette& palette, const PaletteMerge& merge) {
  // Only the number of colours is compared: a merge that adds none yields no palette command.
  if (merge.colorsAfter.size() == palette.colors.size()) return std::nullopt;
  return setPaletteCommand(palette.colors, merge.colorsAfter);
}

// The cel's pixels becoming `next` (an entry without pixels clears the cel); nothing
// when no pixel changes.
std::optional<Command> celChange(const Document& doc, const std::string& layerId,
                                 const std::string& frameId, const std::optional<Pixels>& next) {
  CelP cel = getCel(doc, layerId, frameId);
  const Pixels* old = cel && cel->pixels ? cel->pixels.get() : nullptr;
  if (!old && !next) return std::nullopt;
  std::vector<int> cells;
  Pixels before, after;
  // The walk covers the whole canvas, and a missing or short buffer reads as index 0. So an absent
  // cel and a fully transparent one compare equal. Old 0, 3, 5 against next 0, 4, 5 records only
  // cell 1, with 3 before and 4 after.
  for (std::size_t k = 0; k < pixelCount(canvasWidth(doc), canvasHeight(doc)); ++k) {
    std::uint8_t was = old && k < old->size() ? (*old)[k] : 0;
    std::uint8_t now = next && k < next->size() ? (*next)[k] : 0;
    if (was == now) continue;
    cells.push_back(static_cast<int>(k));
    before.push_back(was);
    after.push_back(now);
  }
  if (cells.empty()) return std::nullopt;
  return pixelDeltaCommand(layerId, frameId, std::move(cells), std::move(before), std::move(after));
}

// The outermost group holding the layer, or the layer itself.
LayerP topLevelOf(const Document& doc, const LayerP& layer) {
  // Only an ancestor without a parent qualifies, so nested groups are passed over whatever order
  // the ancestors come in.
  auto ancestors = ancestorLayers(doc, layer->id);
  for (const LayerP& up : ancestors)
    if (!up->parentId) return up;
  return layer;
}

}  // namespace

std::optional<CelClipboard> copyCelsToClipboard(const Document& doc, const std::string& layerId,
                                                const std::vector<std::string>& frameIds) {
  LayerP layer = findLayer(doc, layerId);
  if (!layer || layer->kind == LayerKind::Group || frameIds.empty()) return std::nullopt;
  CelClipboard out{canvasWidth(doc), canvasHeight(doc), paletteHexList(doc), {}};
  for (const std::string& frameId : frameIds) {
    FrameP frame = findFrame(doc, frameId);
    // One unknown frame cancels the whole copy, since a skipped entry would shift all later ones
    // by a frame on pasting.
    if (!frame) return std::nullopt;
    CelP cel = getCel(doc, layerId, frameId);
    // The pixels are copied by value, so later edits to the document don't reach the record. A cel
    // without pixels still gets an entry, which keeps its place and duration.
    out.entries.push_back({cel && cel->pixels ? std::optional<Pixels>(*cel->pixels) : std::nullopt,
                           frame->durationMs});
  }
  return out;
}

std::optional<LayerClipboard> copyLayersToClipboard(const Document& doc,
                                                    const std::vector<std::string>& layerIds) {
  std::vector<std::string> wanted;
  for (const std::string& id : layerIds) {
    if (!findLayer(doc, id)) continue;
    wanted.push_back(id);
    // An id can land here twice when a group and its child are both named. That does no harm, as
    // the list is only searched while the document's layers are walked once.
    for (const LayerP& d : descendantLayers(doc, id)) wanted.push_back(d->id);
  }
  if (wanted.empty()) return std::nullopt;
  LayerClipboard out{canvasWidth(doc), canvasHeight(doc), paletteHexList(doc), {}, {}, {}};
  for (const FrameP& frame : documentFrames(doc)) out.frameDurations.push_back(frame->durationMs);
  std::unordered_map<std::string, int> positions;
  std::unordered_map<std::string, int> imageOf;  // by image id: linked cels stay linked, equal ones apart
  // Walking the document's list, not the given ids, keeps the stacking order. A parent is found in
  // `positions` only if it came earlier in this walk.
  for (const LayerP& layer : documentLayers(doc)) {
    if (std::find(wanted.begin(), wanted.end(), layer->id) == wanted.end()) continue;
    ClipboardLayer entry{*layer, std::nullopt, {}};
    // Ids belong to the source document, so the link to the parent is kept as a position in the
    // record instead. A layer whose parent was not copied gets no parentIndex.
    entry.props.id.clear();
    entry.props.parentId.reset();
    if (layer->parentId && positions.count(*layer->parentId))
      entry.parentIndex = positions[*layer->parentId];
    for (const FrameP& frame : documentFrames(doc)) {
      // Groups get an empty entry for every frame, so `cels` has one slot per document frame on
      // every layer.
      CelP cel = layer->kind == LayerKind::Group ? nullptr : getCel(doc, layer->id, frame->id);
      if (!cel || !cel->pixels) {
        entry.cels.push_back(std::nullopt);
        continue;
      }
      // The next free index is offered for each image id and kept only when the id is new. Cels
      // with image ids a, b, a store two images and the indexes 0, 1, 0.
      auto [it, added] = imageOf.emplace(cel->imageId, static_cast<int>(out.images.size()));
      if (added) out.images.push_back(*cel->pixels);
      entry.cels.push_back(it->second);
    }
    positions[layer->id] = static_cast<int>(out.layers.size());
    out.layers.push_back(std::move(entry));
  }
  return out;
}

// All refusals come before any command is built, so a paste either applies in full or returns an
// error.
Result<PasteCommand> pasteCelsCommand(const Document& doc, const CelClipboard& record,
                                      const std::string& targetLayerId, int startFrameIndex) {
  LayerP layer = findLayer(doc, targetLayerId);
  if (!layer) return fail("unknown layer: " + targetLayerId);
  if (layer->kind == LayerKind::Group) return fail("cannot paste cels into a group: " + layer->name);
  if (layer->locked) return fail("layer is locked: " + layer->name);
  if (isEffectivelyLocked(doc, *layer)) return fail("layer is locked by a parent group: " + layer->name);
  const int frameCount = static_cast<int>(documentFrames(doc).size());
  if (startFrameIndex < 0 || startFrameIndex >= frameCount)
    return fail("paste start out of range: " + std::to_string(startFrameIndex));
  const int count = static_cast<int>(record.entries.size());
  // Only existing frames are checked, because entries past the last frame go to frames that don't
  // exist yet.
  for (int i = startFrameIndex; i < std::min(frameCount, startFrameIndex + count); ++i)
    if (auto reason = celLockReason(doc, targetLayerId, documentFrames(doc)[static_cast<std::size_t>(i)]->id))
      return fail(*reason);
  // These pointers lead into `record`. Entries without pixels are left out, so they add nothing to
  // the merge.
  std::vector<const Pixels*> buffers;
  for (const CelClipboardEntry& entry : record.entries)
    if (entry.pixels) buffers.push_back(&*entry.pixels);
  const PaletteMerge merge = TRY(mergeClipboardPalette(doc, record.colors, buffers));

  std::vector<Command> commands;
  // The palette goes first because the remapped pixels in the later commands use indices of the
  // merged palette.
  if (auto grow = paletteGrowth(*doc.palette, merge)) commands.push_back(std::move(*grow));
  std::vector<FrameP> appended;
  std::vector<CelP> appendedCels;
  for (int i = 0; i < count; ++i) {
    const CelClipboardEntry& entry = record.entries[static_cast<std::size_t>(i)];
    // With 5 frames, a start of 3 and 4 entries, the first two entries change frames 3 and 4 and
    // the other two append frames.
    int at = startFrameIndex + i;
    // Left empty for an entry without pixels: an existing cel is then cleared, and an appended
    // frame gets no cel.
    std::optional<Pixels> next;
    if (entry.pixels)
      next = remapPixels(*entry.pixels, record.width, record.height, canvasWidth(doc),
                         canvasHeight(doc), merge.map);
    if (at >= frameCount) {
      FrameP frame = newFrame(entry.durationMs);
      appended.push_back(frame);
      if (next)
        appendedCels.push_back(newCel(targetLayerId, frame->id, std::make_shared<Pixels>(std::move(*next))));
      continue;
    }
    const std::string& frameId = documentFrames(doc)[static_cast<std::size_t>(at)]->id;
    // An entry equal to what the cel already holds adds no command, though it still counts in the
    // returned total.
    if (auto change = celChange(doc, targetLayerId, frameId, next)) commands.push_back(std::move(*change));
  }
  // Taken before `appended` is moved into the command, which would leave the size unreliable.
  int framesAdded = static_cast<int>(appended.size());
  if (!appended.empty())
    commands.push_back(addFramesCommand(std::move(appended), std::move(appendedCels), frameCount));
  return PasteCommand{combined(std::move(commands), "pasteCels"), framesAdded, count};
}

// Frames are matched by position: the record's frame j goes to the document's frame j, and missing
// ones are appended. The anchor decides only where the layers land in the stack.
Result<PasteCommand> pasteLayersCommand(const Document& doc, const LayerClipboard& record,
                                        const std::optional<std::string>& anchorLayerId) {
  std::vector<const Pixels*> buffers;
  for (const Pixels& image : record.images) buffers.push_back(&image);
  const PaletteMerge merge = TRY(mergeClipboardPalette(doc, record.colors, buffers));
  std::vector<Command> commands;
  if (auto grow = paletteGrowth(*doc.palette, merge)) commands.push_back(std::move(*grow));

  std::vector<std::string> frameIds;
  for (const FrameP& f : documentFrames(doc)) frameIds.push_back(f->id);
  std::vector<FrameP> appended;
  // A document of 3 frames and a record of 5 append two frames with the record's durations 3 and
  // 4. If the document is the longer one, its extra frames get no cels from the paste.
  for (std::size_t j = documentFrames(doc).size(); j < record.frameDurations.size(); ++j) {
    appended.push_back(newFrame(record.frameDurations[j]));
    frameIds.push_back(appended.back()->id);
  }
  int framesAdded = static_cast<int>(appended.size());
  // The new frames go in empty and ahead of the layers, whose cels refer to them by id.
  if (!appended.empty())
    commands.push_back(addFramesCommand(std::move(appended), {}, static_cast<int>(documentFrames(doc).size())));

  std::vector<PixelsPtr> images;  // one new buffer per record image, so links stay linked
  std::vector<std::string> imageIds;
  for (const Pixels& image : record.images) {
    images.push_back(std::make_shared<Pixels>(
        remapPixels(image, record.width, record.height, canvasWidth(doc), canvasHeight(doc), merge.map)));
    imageIds.push_back(newId("image"));
  }
  std::vector<LayerP> layers;
  std::vector<CelP> cels;
  for (const ClipboardLayer& entry : record.layers) {
    // Works on a copy of the recorded properties, so the same record can be pasted again.
    auto layer = std::make_shared<Layer>(entry.props);
    layer->id = newId("layer");
    // Only layers already built can be parents, which holds as the record lists a parent before
    // its children. Any other index leaves the layer at the top level.
    if (entry.parentIndex && *entry.parentIndex >= 0 &&
        static_cast<std::size_t>(*entry.parentIndex) < layers.size())
      layer->parentId = layers[static_cast<std::size_t>(*entry.parentIndex)]->id;
    for (std::size_t j = 0; j < entry.cels.size() && j < frameIds.size(); ++j) {
      const auto& image = entry.cels[j];
      // An empty or out-of-range index simply means no cel at this frame.
      if (!image || *image < 0 || static_cast<std::size_t>(*image) >= images.size()) continue;
      auto at = static_cast<std::size_t>(*image);
      // Cels with the same record index get the same image id and the same buffer, which carries
      // their link over.
      cels.push_back(std::make_shared<Cel>(Cel{layer->id, frameIds[j], imageIds[at], images[at]}));
    }
    layers.push_back(std::move(layer));
  }

  int index = static_cast<int>(documentLayers(doc).size());
  if (anchorLayerId)
    if (LayerP anchor = findLayer(doc, *anchorLayerId)) {
      LayerP top = topLevelOf(doc, anchor);
      // Skips the whole subtree: a top-level group at index 2 with 3 descendants gives 6. Going by
      // the anchor itself could place the new layers in the middle of a group.
      index = layerIndex(documentLayers(doc), top->id) + static_cast<int>(descendantLayers(doc, top->id).size()) + 1;
    }
  // Read before `layers` is moved away below.
  int count = static_cast<int>(layers.size());
  if (!layers.empty()) commands.push_back(addLayersCommand(std::move(layers), std::move(cels), index));
  return PasteCommand{combined(std::move(commands), "pasteLayers"), framesAdded, count};
}

}  // namespace dad
