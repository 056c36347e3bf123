// The command factories. Each keeps its state in one shared block that both closures
// capture, so copies of a command stay one command.

#include "editor/core/model/command.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "editor/core/model/own_pixels.h"
#include "editor/core/model/layer_order.h"
#include "editor/core/model/parts_graph.h"

namespace dad {

namespace {

// Every command made here replaces buffers rather than writing them, but the pixel
// delta, which says so itself.
Command makeCommand(std::string name, CommandStep apply, CommandStep undo) {
  // These are the starting values: not direct, no cels written, and the byte count left at its
  // default. Factories for which they do not hold overwrite the fields on the command they get
  // back.
  return Command{std::move(name), std::move(apply), std::move(undo), false, noCelsWritten()};
}

// Position for an insertion: past the end appends, below zero inserts at the front.
std::size_t insertionPoint(int index, std::size_t size) {
  // Negative values are caught before the cast, which would turn them into huge positions and
  // append. In a list of 3, index -1 gives 0, 2 gives 2 and 9 gives 3.
  if (index <= 0) return 0;
  return std::min(static_cast<std::size_t>(index), size);
}

template <class T>
void insertAt(std::vector<T>& list, int index, T item) {
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(insertionPoint(index, list.size())),
              std::move(item));
}

template <class T>
void insertAllAt(std::vector<T>& list, int index, const std::vector<T>& items) {
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(insertionPoint(index, list.size())),
              items.begin(), items.end());
}

template <class T>
void removeById(std::vector<std::shared_ptr<T>>& list, const std::string& id) {
  // Takes out all records with the id, not just the first, and does nothing when there is none.
  std::erase_if(list, [&](const std::shared_ptr<T>& r) { return r->id == id; });
}

template <class T>
void removeByIds(std::vector<std::shared_ptr<T>>& list,
                 const std::unordered_set<std::string>& ids) {
  std::erase_if(list, [&](const std::shared_ptr<T>& r) { return ids.count(r->id) != 0; });
}

template <class T>
void replaceById(std::vector<std::shared_ptr<T>>& list, const std::string& id,
                 const std::shared_ptr<T>& record) {
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const std::shared_ptr<T>& r) { return r->id == id; });
  // Only the pointer in the list changes. The old record is not written to, so a command that
  // holds it can put it back as it was. An unknown id changes nothing.
  if (it != list.end()) *it = record;
}

template <class T>
std::unordered_set<std::string> idSet(const std::vector<std::shared_ptr<T>>& records) {
  std::unordered_set<std::string> ids;
  for (const auto& r : records) ids.insert(r->id);
  return ids;
}

std::unordered_set<std::string> celKeys(const std::vector<CelP>& cels) {
  std::unordered_set<std::string> keys;
  for (const auto& cel : cels) keys.insert(celKey(cel->layerId, cel->frameId));
  return keys;
}

void putCels(CelMap& map, const std::vector<CelP>& cels) {
  // The key is built from the cel's own ids, and the map receives the same cel object the command
  // holds, not a copy.
  for (const auto& cel : cels) map.set(celKey(cel->layerId, cel->frameId), cel);
}

void deleteCels(CelMap& map, const std::vector<CelP>& cels) {
  for (const auto& cel : cels) map.erase(celKey(cel->layerId, cel->frameId));
}

// Where cels stood in the cel map, so undo can put them back in the same order (the
// order images are saved in). Cels that were not in the map, and all of them before
// any apply (an undo that skipped its apply), go back at the end.
struct CelSpots {
  std::vector<std::pair<std::size_t, CelP>> placed;  // lowest position first
  std::vector<CelP> unplaced;
};

// The state before a first apply: no positions are known, so a restore would append all the cels.
CelSpots unplacedSpots(const std::vector<CelP>& cels) { return CelSpots{{}, cels}; }

CelSpots celSpots(const CelMap& map, const std::vector<CelP>& cels) {
  CelSpots spots;
  for (const auto& cel : cels) {
    // Positions are read while all the cels are still in the map; looked up during removal, each
    // erase would shift the ones behind it.
    if (auto pos = map.position(celKey(cel->layerId, cel->frameId)))
      spots.placed.emplace_back(*pos, cel);
    else
      spots.unplaced.push_back(cel);
  }
  // The caller may list cels in any order, such as positions 5 and 2, but restoreCels needs 2
  // before 5.
  std::stable_sort(spots.placed.begin(), spots.placed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return spots;
}

// Inserting lowest position first rebuilds the old order when the map holds what it
// held before the removal, less the remembered keys.
void restoreCels(CelMap& map, const CelSpots& spots) {
  // With A B C D in the map and B and D removed, the spots are 1 and 3. Putting B in at 1 gives A
  // B C, and only then is 3 the right place for D.
  for (const auto& spot : spots.placed)
    map.insert(spot.first, celKey(spot.second->layerId, spot.second->frameId), spot.second);
  // These come last, since adding them earlier could shift the remembered positions.
  putCels(map, spots.unplaced);
}

// The cels a command takes out of the map, with the places each apply found them at.
struct RemovedCels {
  std::vector<CelP> cels;
  CelSpots spots;
};

std::shared_ptr<RemovedCels> removedCels(std::vector<CelP> cels) {
  // Copied from the list before the next line moves it away.
  auto spots = unplacedSpots(cels);
  return std::make_shared<RemovedCels>(RemovedCels{std::move(cels), std::move(spots)});
}

void removeRemembering(CelMap& map, RemovedCels& removed) {
  // Must come before the deletion, which would leave nothing to look up. Taking the positions anew
  // on each apply lets a redo work from the map as it is then.
  removed.spots = celSpots(map, removed.cels);
  deleteCels(map, removed.cels);
}

void deleteCelsOfLayers(CelMap& map, const std::unordered_set<std::string>& layerIds) {
  // Goes by the layer id and not by a list of known cels, so cels the layer gained after the
  // command was made are taken out as well.
  map.eraseIf(
      [&](const std::string&, const CelP& cel) { return layerIds.count(cel->layerId) != 0; });
}

void deleteCelsOfFrames(CelMap& map, const std::unordered_set<std::string>& frameIds) {
  map.eraseIf(
      [&](const std::string&, const CelP& cel) { return frameIds.count(cel->frameId) != 0; });
}

Palette& paletteOf(Document& doc) {
  // A document without a palette gets one holding the single colour 0. The caller writes into the
  // palette object itself, so a view that shares the object sees the change too.
  if (!doc.palette) doc.palette = std::make_shared<Palette>();
  return *doc.palette;
}

// Takes count items starting at `from` out and inserts them at `to` of the shortened
// list; answers where they went, or nothing when `from` names no item.
template <class T>
std::optional<std::size_t> moveBlock(std::vector<T>& list, int from, std::size_t count, int to) {
  if (from < 0 || static_cast<std::size_t>(from) >= list.size() || count == 0) return std::nullopt;
  // The count is cut to what the list holds from there on: in a list of 5, 10 items from 3 become
  // 2.
  std::size_t taken = std::min(count, list.size() - static_cast<std::size_t>(from));
  auto first = list.begin() + from;
  auto last = first + static_cast<std::ptrdiff_t>(taken);
  // The items are copied out first, because the erase shifts later items over them and makes both
  // iterators invalid.
  std::vector<T> block(first, last);
  list.erase(first, last);
  // The target counts in the shortened list. For A B C D E, moving 2 items from 1 to 2 leaves A D
  // E and gives A D B C E, with 2 as the answer.
  std::size_t at = insertionPoint(to, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
  return at;
}

}  // namespace

// ---- pixels and cels ------------------------------------------------------------

Command pixelDeltaCommand(std::string layerId, std::string frameId, std::vector<int> indices,
                          Pixels before, Pixels after) {
  // The three lists run in parallel: indices[k] says which pixel before[k] and after[k] belong to.
  // The block is const and shared by both closures, so copying the command does not copy the
  // pixels.
  struct Delta {
    std::string layerId, frameId;
    std::vector<int> indices;
    Pixels before, after;
  };
  auto d =
      std::make_shared<const Delta>(Delta{std::move(layerId), std::move(frameId),
                                          std::move(indices), std::move(before), std::move(after)});
  // One routine serves both directions; apply passes the after values and undo the before values.
  // Pixels not listed are left alone.
  auto write = [d](LayerStack& stack, const Pixels& values) {
    auto cel = ensureCel(stack, d->layerId, d->frameId);
    Pixels& px = ownPixels(stack, *cel);
    // If the lists differ in length, only the pairs that exist are written.
    std::size_t n = std::min(d->indices.size(), values.size());
    for (std::size_t k = 0; k < n; ++k) {
      int i = d->indices[k];
      // An index outside the buffer is skipped, so a buffer smaller than the one the delta was
      // made for is not overrun. The test for a negative value has to come before the cast.
      if (i >= 0 && static_cast<std::size_t>(i) < px.size())
        px[static_cast<std::size_t>(i)] = values[k];
    }
  };
  Command command = makeCommand(
      "pixelDelta", [d, write](Document&, LayerStack& stack) { write(stack, d->after); },
      [d, write](Document&, LayerStack& stack) { write(stack, d->before); });
  // This command changes bytes within a buffer instead of installing another one, so it names the
  // cel it writes.
  command.written = std::vector<std::string>{celKey(d->layerId, d->frameId)};
  // Counts capacity, not size, because that is the memory held while the command stays in the
  // history. With room for 100 entries in each list and a four-byte int this is 400 + 100 + 100 =
  // 600. It reads from the block, as the arguments have been moved from.
  command.bytes = d->indices.capacity() * sizeof(int) + d->before.capacity() + d->after.capacity();
  return command;
}

Command celImageSwapCommand(std::string name, std::string layerId,
                            std::vector<CelImageSwap> entries) {
  struct Swap {
    std::string layerId;
    std::vector<CelImageSwap> entries;
  };
  auto s = std::make_shared<const Swap>(Swap{std::move(layerId), std::move(entries)});
  // The member pointer chooses which side of each entry to install, so apply and undo cannot drift
  // apart.
  auto install = [s](LayerStack& stack, CelImage CelImageSwap::*side) {
    for (const auto& e : s->entries) {
      auto cel = ensureCel(stack, s->layerId, e.frameId);
      // The image id and the buffer change together, which keeps the id naming the pixels the cel
      // shows. The buffer is shared with the entry and not copied, so writing into it directly
      // would alter what undo or redo installs.
      cel->imageId = (e.*side).imageId;
      cel->pixels = (e.*side).pixels;
    }
  };
  return makeCommand(
      std::move(name), [install](Document&, LayerStack& stack) { install(stack, &CelImageSwap::after); },
      [install](Document&, LayerStack& stack) { install(stack, &CelImageSwap::before); });
}

Command removeCelsCommand(std::vector<CelP> cels) {
  // This block is not const: apply stores the positions in it and undo reads them back.
  auto r = removedCels(std::move(cels));
  return makeCommand(
      "removeCels", [r](Document&, LayerStack& stack) { removeRemembering(stack.cels, *r); },
      [r](Document&, LayerStack& stack) { restoreCels(stack.cels, r->spots); });
}

Command replaceCelsCommand(std::vector<CelP> before, std::vector<CelP> after, std::string name) {
  // A before key that an after cel reuses is overwritten in place, so the new cel keeps
  // the old one's place; undo finds every before key gone again and restores them all.
  auto b = removedCels(std::move(before));
  auto a = std::make_shared<const std::vector<CelP>>(std::move(after));
  auto reused = std::make_shared<const std::unordered_set<std::string>>(celKeys(*a));
  return makeCommand(
      std::move(name),
      [b, a, reused](Document&, LayerStack& stack) {
        // Taken before the first erase, while all the before cels still stand at their old
        // positions.
        b->spots = celSpots(stack.cels, b->cels);
        for (const auto& cel : b->cels) {
          auto key = celKey(cel->layerId, cel->frameId);
          // With cels for frames 1 and 2 before and only frame 1 after, frame 2 is erased while
          // frame 1 stays for putCels to overwrite.
          if (reused->count(key) == 0) stack.cels.erase(key);
        }
        putCels(stack.cels, *a);
      },
      [b, a](Document&, LayerStack& stack) {
        // The after cels go first, including those under new keys, because the remembered
        // positions were measured without them.
        deleteCels(stack.cels, *a);
        restoreCels(stack.cels, b->spots);
      });
}

// ---- layers ----------------------------------------------------------------------

Command addLayerCommand(LayerP layer, std::vector<CelP> cels, int index) {
  auto c = std::make_shared<const std::vector<CelP>>(std::move(cels));
  return makeCommand(
      "addLayer",
      [layer, c, index](Document&, LayerStack& stack) {
        // The layer record itself goes into the list, not a copy, so a redo brings back the same
        // object.
        insertAt(stack.layers, index, layer);
        putCels(stack.cels, *c);
      },
      [layer](Document&, LayerStack& stack) {
        // Found by id and not by index, so it does not matter whether the layer has moved within
        // the list since.
        removeById(stack.layers, layer->id);
        deleteCelsOfLayers(stack.cels, {layer->id});
      });
}

Command addLayersCommand(std::vector<LayerP> layers, std::vector<CelP> cels, int index) {
  auto l = std::make_shared<const std::vector<LayerP>>(std::move(layers));
  auto c = std::make_shared<const std::vector<CelP>>(std::move(cels));
  return makeCommand(
      "addLayers",
      [l, c, index](Document&, LayerStack& stack) {
        // The layers go in as one block in the order given: X and Y at index 1 of A B make A X Y
        // B.
        insertAllAt(stack.layers, index, *l);
        putCels(stack.cels, *c);
      },
      [l](Document&, LayerStack& stack) {
        auto ids = idSet(*l);
        removeByIds(stack.layers, ids);
        // Clears the whole layers, including cels that were not in the list this command added.
        deleteCelsOfLayers(stack.cels, ids);
      });
}

Command deleteLayerCommand(LayerP layer, int index, std::vector<CelP> cels) {
  // Apply removes exactly these cels and does not search for others, so the caller has to pass all
  // cels of the layer.
  auto c = removedCels(std::move(cels));
  return makeCommand(
      "deleteLayer",
      [layer, c](Document&, LayerStack& stack) {
        removeById(stack.layers, layer->id);
        removeRemembering(stack.cels, *c);
      },
      [layer, c, index](Document&, LayerStack& stack) {
        // The index must be the layer's position at the moment of deletion for undo to put it back
        // in the same place.
        insertAt(stack.layers, index, layer);
        restoreCels(stack.cels, c->spots);
      });
}

Command swapLayersCommand(int a, int b) {
  auto swap = [a, b](Document&, LayerStack& stack) {
    auto n = static_cast<int>(stack.layers.size());
    // If either position is out of range nothing happens, and the same test makes undo skip as
    // well while the list has that length.
    if (a < 0 || b < 0 || a >= n || b >= n) return;
    std::swap(stack.layers[static_cast<std::size_t>(a)], stack.layers[static_cast<std::size_t>(b)]);
  };
  // Exchanging two places is its own inverse, so one closure does for both directions. The layers
  // in between stay where they are.
  return makeCommand("moveLayer", swap, swap);
}

Command setLayersCommand(const std::vector<LayerP>& before, const std::vector<LayerP>& after,
                         std::string name) {
  // Records are copied now and on every install, so the stored states stay as built.
  auto b = std::make_shared<const std::vector<LayerP>>(cloneLayers(before));
  auto a = std::make_shared<const std::vector<LayerP>>(cloneLayers(after));
  // Replaces the layer list only. Cels stay in the map even if their layer is missing from the
  // installed list, so a caller that drops layers has to remove their cels with another command.
  return makeCommand(
      std::move(name), [a](Document&, LayerStack& stack) { stack.layers = cloneLayers(*a); },
      [b](Document&, LayerStack& stack) { stack.layers = cloneLayers(*b); });
}

// ---- frames ----------------------------------------------------------------------

Command addFrameCommand(FrameP frame, std::vector<CelP> cels, int index) {
  auto c = std::make_shared<const std::vector<CelP>>(std::move(cels));
  return makeCommand(
      "addFrame",
      [frame, c, index](Document&, LayerStack& stack) {
        insertAt(stack.frames, index, frame);
        // Cels go under their own layer and frame ids, so they should carry the id of the frame
        // being added; undo clears them by that id.
        putCels(stack.cels, *c);
      },
      [frame](Document&, LayerStack& stack) {
        removeById(stack.frames, frame->id);
        deleteCelsOfFrames(stack.cels, {frame->id});
      });
}

Command addFramesCommand(std::vector<FrameP> frames, std::vector<CelP> cels, int index) {
  auto f = std::make_shared<const std::vector<FrameP>>(std::move(frames));
  auto c = std::make_shared<const std::vector<CelP>>(std::move(cels));
  return makeCommand(
      "addFrames",
      [f, c, index](Document&, LayerStack& stack) {
        insertAllAt(stack.frames, index, *f);
        putCels(stack.cels, *c);
      },
      [f](Document&, LayerStack& stack) {
        // The ids are worked out from the stored frames at undo time, and frames and cels are then
        // removed by the same set.
        auto ids = idSet(*f);
        removeByIds(stack.frames, ids);
        deleteCelsOfFrames(stack.cels, ids);
      });
}

Command deleteFrameCommand(FrameP frame, int index, std::vector<CelP> cels) {
  auto c = removedCels(std::move(cels));
  return makeCommand(
      "deleteFrame",
      [frame, c](Document&, LayerStack& stack) {
        removeById(stack.frames, frame->id);
        // Removes the listed cels only and remembers where they stood, so undo can restore both
        // the frame and the saving order of its images.
        removeRemembering(stack.cels, *c);
      },
      [frame, c, index](Document&, LayerStack& stack) {
        insertAt(stack.frames, index, frame);
        restoreCels(stack.cels, c->spots);
      });
}

Command moveFrameCommand(int from, int to) {
  Command command = moveFramesCommand(from, 1, to);
  // Only the name differs from a block move of one frame; the closures and their shared state are
  // the same.
  command.name = "moveFrame";
  return command;
}

Command moveFramesCommand(int from, int count, int to) {
  // Where the block landed, so undo takes back exactly what apply moved even when
  // the indices given were out of range.
  struct Moved {
    std::optional<std::size_t> at;
    std::size_t count = 0;
  };
  auto moved = std::make_shared<Moved>();
  // Zero and negative counts become 0, for which moveBlock moves nothing and answers nothing.
  auto wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
  return makeCommand(
      "moveFrames",
      [moved, from, wanted, to](Document&, LayerStack& stack) {
        bool inRange = from >= 0 && static_cast<std::size_t>(from) < stack.frames.size();
        // The number really moved is stored, since undo must take back that many. The range test
        // comes first, because the subtraction would wrap for a start past the end.
        moved->count =
            inRange ? std::min(wanted, stack.frames.size() - static_cast<std::size_t>(from)) : 0;
        moved->at = moveBlock(stack.frames, from, moved->count, to);
      },
      [moved, from](Document&, LayerStack& stack) {
        if (!moved->at) return;
        // The reverse move starts where the block landed. Moving 2 frames from 3 to 0 turns A B C
        // D E into D E A B C; undo takes 2 from 0, leaving A B C, and inserts them at 3.
        moveBlock(stack.frames, static_cast<int>(*moved->at), moved->count, from);
        // Forgetting the place makes a second undo without an apply between them do nothing.
        moved->at.reset();
      });
}

Command setFrameLayerOrderCommand(std::string frameId,
                                  std::optional<std::vector<std::string>> before,
                                  std::optional<std::vector<std::string>> after) {
  struct Orders {
    std::string frameId;
    std::optional<std::vector<std::string>> before, after;
  };
  auto o = std::make_shared<const Orders>(
      Orders{std::move(frameId), std::move(before), std::move(after)});
  auto install = [o](LayerStack& stack, const std::optional<std::vector<std::string>>& order) {
    // Installing nothing removes the frame's own order. If the frame is not there, the step is
    // skipped.
    if (auto frame = findFrame(stack, o->frameId)) frame->layerOrder = order;
  };
  return makeCommand(
      "setFrameLayerOrder", [o, install](Document&, LayerStack& stack) { install(stack, o->after); },
      [o, install](Document&, LayerStack& stack) { install(stack, o->before); });
}

Command syncFrameLayerOrdersCommand() {
  using Remembered = std::unordered_map<std::string, std::optional<LayerOrder>>;
  auto remembered = std::make_shared<std::optional<Remembered>>();
  return makeCommand(
      "syncFrameLayerOrders",
      [remembered](Document&, LayerStack& stack) {
        // All orders are noted before the first is rewritten, so undo has the complete earlier
        // state.
        Remembered orders;
        for (const auto& f : stack.frames) orders.emplace(f->id, f->layerOrder);
        *remembered = std::move(orders);
        // The orders are fitted to the layer list as it stands when this runs. In a composite it
        // therefore belongs after the commands that add, remove or move layers. Frames without an
        // order of their own stay without one.
        for (const auto& f : stack.frames)
          if (f->layerOrder) f->layerOrder = normalizeLayerOrder(stack.layers, f->layerOrder);
      },
      [remembered](Document&, LayerStack& stack) {
        if (!*remembered) return;
        for (const auto& f : stack.frames) {
          auto it = (*remembered)->find(f->id);
          // A frame that was not there during apply has no remembered order and is left without
          // one.
          f->layerOrder = it != (*remembered)->end() ? it->second : std::nullopt;
        }
      });
}

// ---- tween spans and tags ----------------------------------------------------------

Command addTweenSpanCommand(TweenSpanP span) {
  // Spans are kept on the document and not on the layer stack, so this changes the document's list
  // even when the command is run through clipScopedCommand.
  return makeCommand(
      "addTweenSpan", [span](Document& doc, LayerStack&) { doc.tweens.push_back(span); },
      [span](Document& doc, LayerStack&) { removeById(doc.tweens, span->id); });
}

Command removeTweenSpanCommand(TweenSpanP span, int index) {
  return makeCommand(
      "removeTweenSpan", [span](Document& doc, LayerStack&) { removeById(doc.tweens, span->id); },
      [span, index](Document& doc, LayerStack&) { insertAt(doc.tweens, index, span); });
}

// Both directions look for the same id, so the two records must carry it. If the after record had
// another id, undo would not find it.
Command updateTweenSpanCommand(std::string id, TweenSpanP before, TweenSpanP after) {
  return makeCommand(
      "updateTweenSpan", [id, after](Document& doc, LayerStack&) { replaceById(doc.tweens, id, after); },
      [id, before](Document& doc, LayerStack&) { replaceById(doc.tweens, id, before); });
}

Command addFrameTagCommand(FrameTagP tag) {
  // A new copy is added on each apply, so edits made to the tag in the document do not reach the
  // one kept here, and a redo adds it as first given.
  return makeCommand(
      "addFrameTag", [tag](Document& doc, LayerStack&) { doc.tags.push_back(std::make_shared<FrameTag>(*tag)); },
      [tag](Document& doc, LayerStack&) { removeById(doc.tags, tag->id); });
}

Command removeFrameTagCommand(FrameTagP tag, int index) {
  // Undo puts the given record back at the index, which is clamped to the list if that has become
  // shorter.
  return makeCommand(
      "removeFrameTag", [tag](Document& doc, LayerStack&) { removeById(doc.tags, tag->id); },
      [tag, index](Document& doc, LayerStack&) { insertAt(doc.tags, index, tag); });
}

Command updateFrameTagCommand(std::string id, FrameTagP before, FrameTagP after) {
  return makeCommand(
      "updateFrameTag", [id, after](Document& doc, LayerStack&) { replaceById(doc.tags, id, after); },
      [id, before](Document& doc, LayerStack&) { replaceById(doc.tags, id, before); });
}

// ---- palette, ramps, terrains, variants ---------------------------------------------

Command setPaletteCommand(std::vector<Color> beforeColors, std::vector<Color> afterColors,
                          std::optional<PaletteNames> beforeNames,
                          std::optional<PaletteNames> afterNames,
                          std::optional<PalettePositions> beforePositions,
                          std::optional<PalettePositions> afterPositions) {
  struct Lists {
    std::vector<Color> colors;
    std::optional<PaletteNames> names;
    std::optional<PalettePositions> positions;
  };
  auto b = std::make_shared<const Lists>(
      Lists{std::move(beforeColors), std::move(beforeNames), std::move(beforePositions)});
  auto a = std::make_shared<const Lists>(
      Lists{std::move(afterColors), std::move(afterNames), std::move(afterPositions)});
  auto install = [](Document& doc, const Lists& lists) {
    Palette& palette = paletteOf(doc);
    palette.colors = lists.colors;
    // A missing list means leave alone, not clear. A caller that passes after names has to pass
    // before names too, or undo keeps the after names. The same holds for positions.
    if (lists.names) palette.names = *lists.names;
    if (lists.positions) palette.positions = *lists.positions;
  };
  return makeCommand(
      "setPalette", [a, install](Document& doc, LayerStack&) { install(doc, *a); },
      [b, install](Document& doc, LayerStack&) { install(doc, *b); });
}

Command setRampsCommand(std::vector<Ramp> before, std::vector<Ramp> after) {
  auto b = std::make_shared<const std::vector<Ramp>>(std::move(before));
  auto a = std::make_shared<const std::vector<Ramp>>(std::move(after));
  // The lists are copied into the document on each run, so later edits there do not change the
  // stored states.
  return makeCommand(
      "setRamps", [a](Document& doc, LayerStack&) { doc.ramps = *a; }, [b](Document& doc, LayerStack&) { doc.ramps = *b; });
}

Command setTerrainsCommand(std::vector<Terrain> before, std::vector<Terrain> after,
                           std::string name) {
  auto b = std::make_shared<const std::vector<Terrain>>(std::move(before));
  auto a = std::make_shared<const std::vector<Terrain>>(std::move(after));
  return makeCommand(
      std::move(name), [a](Document& doc, LayerStack&) { doc.terrains = *a; },
      [b](Document& doc, LayerStack&) { doc.terrains = *b; });
}

Command setVariantsCommand(std::optional<std::vector<PaletteVariant>> before,
                           std::optional<std::vector<PaletteVariant>> after) {
  using Variants = std::optional<std::vector<PaletteVariant>>;
  auto b = std::make_shared<const Variants>(std::move(before));
  auto a = std::make_shared<const Variants>(std::move(after));
  // Unlike in setPaletteCommand, a missing list is installed as such and clears the variants. The
  // active variant id is not touched.
  return makeCommand(
      "setVariants", [a](Document& doc, LayerStack&) { paletteOf(doc).variants = *a; },
      [b](Document& doc, LayerStack&) { paletteOf(doc).variants = *b; });
}

// ---- parts -----------------------------------------------------------------------------

Command addClipCommand(ClipP clip) {
  return makeCommand(
      "addClip", [clip](Document& doc, LayerStack&) { doc.clips.push_back(clip); },
      [clip](Document& doc, LayerStack&) { removeById(doc.clips, clip->id); });
}

Command renameClipCommand(std::string clipId, std::string name) {
  // The old name is read when the command is applied, not when it is made, so undo restores the
  // name the part had just before.
  auto oldName = std::make_shared<std::optional<std::string>>();
  return makeCommand(
      "renameClip",
      [clipId, name, oldName](Document& doc, LayerStack&) {
        auto clip = findClip(doc, clipId);
        // With no such part the old name stays unset, which makes undo skip as well.
        if (!clip) return;
        *oldName = clip->name;
        clip->name = name;
      },
      [clipId, oldName](Document& doc, LayerStack&) {
        if (!*oldName) return;
        if (auto clip = findClip(doc, clipId)) clip->name = **oldName;
        oldName->reset();
      });
}

Command dropUnreferencedClipsCommand() {
  auto removed = std::make_shared<std::vector<std::pair<std::size_t, ClipP>>>();
  return makeCommand(
      "dropUnreferencedClips",
      [removed](Document& doc, LayerStack&) {
        // Worked out on each run from the document at that moment. In a composite this has to
        // follow the commands that remove placements.
        auto ids = unreferencedClipIds(doc);
        const std::unordered_set<std::string> drop(ids.begin(), ids.end());
        removed->clear();
        // The indices belong to the full list, so they are collected before the removal. Of P Q R
        // S with Q and S dropped, they are 1 and 3, and undo inserting at 1 and then 3 rebuilds
        // the list.
        for (std::size_t i = 0; i < doc.clips.size(); ++i)
          if (drop.count(doc.clips[i]->id)) removed->emplace_back(i, doc.clips[i]);
        removeByIds(doc.clips, drop);
      },
      [removed](Document& doc, LayerStack&) {
        for (const auto& [index, clip] : *removed)  // lowest index first
          insertAt(doc.clips, static_cast<int>(index), clip);
        // Emptied so that a second undo does not insert the parts again.
        removed->clear();
      });
}

CommandStep onClipStack(std::string clipId, CommandStep step) {
  return [clipId = std::move(clipId), step = std::move(step)](Document& doc, LayerStack&) {
    // The part is looked up by id on each run, since its record may have been replaced in between.
    // The part takes the place of the layer stack while the document is passed on unchanged;
    // without the part the step does nothing.
    if (ClipP clip = findClip(doc, clipId)) step(doc, *clip);
  };
}

Command clipScopedCommand(std::string clipId, Command command) {
  // Only the two closures are moved out of the command, so its other fields can still be read
  // below.
  Command scoped = makeCommand(command.name, onClipStack(clipId, std::move(command.apply)),
                               onClipStack(clipId, std::move(command.undo)));
  scoped.direct = command.direct;
  // The part's cels are not the document's: only "nothing written" carries over.
  const bool writesNothing = command.written && command.written->empty();
  // A list of keys would name cels in the wrong map, so it becomes nullopt, which addWrittenCels
  // treats as spreading to the whole composite.
  scoped.written = writesNothing ? noCelsWritten() : std::nullopt;
  scoped.bytes = command.bytes;
  return scoped;
}

// ---- changes outside the history ---------------------------------------------------------

Command ensureCelCommand(std::string layerId, std::string frameId) {
  auto created = std::make_shared<bool>(false);
  Command command = makeCommand(
      "ensureCel",
      [layerId, frameId, created](Document&, LayerStack& stack) {
        *created = !getCel(stack, layerId, frameId);
        ensureCel(stack, layerId, frameId);
      },
      [layerId, frameId, created](Document&, LayerStack& stack) {
        // Removes the cel only if this command's apply made it; one that was there before stays.
        if (*created) stack.cels.erase(celKey(layerId, frameId));
        *created = false;
      });
  command.direct = true;
  return command;
}

Command setClipExportModesCommand(std::vector<ClipExportModeChange> changes) {
  auto shared = std::make_shared<const std::vector<ClipExportModeChange>>(std::move(changes));
  // Builds both directions from one shared list: true installs the after modes, false the before
  // modes. A part that is no longer there is skipped.
  auto set = [shared](bool forward) {
    return [shared, forward](Document& doc, LayerStack&) {
      for (const ClipExportModeChange& change : *shared)
        if (const ClipP clip = findClip(doc, change.clipId)) clip->exportMode = forward ? change.after : change.before;
    };
  };
  return makeCommand("setPartExportModes", set(true), set(false));
}

namespace {

// The record replaced by an edited copy; undo puts the one from before back.
template <class T>
Command directRecordEditCommand(std::string name, std::string id,
                                std::vector<std::shared_ptr<T>> LayerStack::*list,
                                std::function<void(T&)> change) {
  // Answers the address of the list entry and not the record, so the caller can put another record
  // in its place. That address holds only until the list changes, so each run looks it up again.
  auto slot = [id, list](LayerStack& stack) -> std::shared_ptr<T>* {
    for (auto& record : stack.*list)
      if (record && record->id == id) return &record;
    return nullptr;
  };
  auto before = std::make_shared<std::shared_ptr<T>>();
  Command command = makeCommand(
      std::move(name),
      [slot, change = std::move(change), before](Document&, LayerStack& stack) {
        std::shared_ptr<T>* record = slot(stack);
        if (!record) return;
        *before = *record;
        // The edit goes to a copy, so others holding the old record see no change and undo can put
        // that very object back.
        auto copy = std::make_shared<T>(**record);
        change(*copy);
        *record = std::move(copy);
      },
      [slot, before](Document&, LayerStack& stack) {
        if (!*before) return;
        if (std::shared_ptr<T>* record = slot(stack)) *record = std::move(*before);
        // Without a remembered record the next undo does nothing until apply has run again.
        before->reset();
      });
  command.direct = true;
  command.written = noCelsWritten();
  return command;
}

}  // namespace

// The change runs again on a redo, on a new copy of the record found then, so it should give the
// same result each time it is called.
Command directLayerEditCommand(std::string name, std::string layerId,
                               std::function<void(Layer&)> change) {
  return directRecordEditCommand<Layer>(std::move(name), std::move(layerId), &LayerStack::layers,
                                        std::move(change));
}

Command directFrameEditCommand(std::string name, std::string frameId,
                               std::function<void(Frame&)> change) {
  return directRecordEditCommand<Frame>(std::move(name), std::move(frameId), &LayerStack::frames,
                                        std::move(change));
}

// ---- combining --------------------------------------------------------------------------

Command compositeCommand(std::vector<Command> commands, std::string name) {
  WrittenCels written = noCelsWritten();
  std::size_t bytes = 0;
  for (const Command& command : commands) {
    // One command whose written cels are unknown makes those of the whole composite unknown.
    addWrittenCels(written, command.written);
    bytes += command.bytes;
  }
  // The commands are moved away here, so the loop over their written cels and bytes has to come
  // before.
  auto c = std::make_shared<const std::vector<Command>>(std::move(commands));
  Command composite = makeCommand(
      std::move(name),
      [c](Document& doc, LayerStack& stack) {
        for (const auto& command : *c) command.apply(doc, stack);
      },
      [c](Document& doc, LayerStack& stack) {
        // Newest first, because each undo expects the state its own apply left. With a layer added
        // and then moved, the move must be taken back before the layer is removed.
        for (auto it = c->rbegin(); it != c->rend(); ++it) it->undo(doc, stack);
      });
  composite.written = std::move(written);
  composite.bytes = bytes;
  return composite;
}

Command alreadyAppliedCommand(Command inner) {
  struct State {
    Command inner;
    bool skip = true;
  };
  // The name, flags and sizes are copied before the inner command is moved into the shared state,
  // so the wrapper can report them as its own.
  std::string name = inner.name;
  const bool direct = inner.direct;
  WrittenCels written = inner.written;
  const std::size_t bytes = inner.bytes;
  auto s = std::make_shared<State>(State{std::move(inner), true});
  Command command = makeCommand(
      std::move(name),
      [s](Document& doc, LayerStack& stack) {
        // The first apply only clears the flag, as the change is already in the document. After
        // that an undo runs the inner undo and a redo the inner apply.
        if (s->skip) {
          s->skip = false;
          return;
        }
        s->inner.apply(doc, stack);
      },
      [s](Document& doc, LayerStack& stack) {
        // Needed when the command was recorded without its apply being called, as pushApplied
        // does. If the flag stayed set, the first redo after this undo would be swallowed.
        s->skip = false;
        s->inner.undo(doc, stack);
      });
  command.direct = direct;
  command.written = std::move(written);
  command.bytes = bytes;
  return command;
}

void addWrittenCels(WrittenCels& into, const WrittenCels& more) {
  // An unset list means the written cels are not known, and adding to it cannot make them known;
  // an empty list means none were written.
  if (!into) return;
  if (!more) {
    into.reset();
    return;
  }
  // Keys are appended without looking for duplicates, so two strokes on one cel list its key
  // twice.
  into->insert(into->end(), more->begin(), more->end());
}

}  // namespace dad
