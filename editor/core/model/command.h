#pragma once
// Undoable changes to a document. A Command is a name and two steps: `apply` makes
// the change and `undo` takes it back; they are called strictly in turn, starting with
// `apply`. A step is handed the whole document and the layer stack in scope (the
// document's own or one part's): layer, frame and cel changes go to the stack, the
// rest to the document. A command keeps what it needs from the moment it was built
// and never knows about the Editor.
//
// Copies of a Command share their state, so a copy that has been applied can be
// undone through any other copy.
//
// Commands do not check their inputs: a record missing by id makes the replacing and
// removing commands do nothing, an insertion index past the end appends (a negative one
// inserts at the front), and pixel indices outside the buffer are skipped.
//
// Records held by shared ownership (layers, frames, cels, spans, tags, parts) are kept
// and put back as the very same objects, so nothing edits such a record in place: a
// change replaces it with an edited copy. Lists of value records (ramps, terrains,
// variants, palette lists) and the layer records of setLayersCommand are copied when
// the command is built and again on every install, so in-place edits of the document
// never reach the stored states.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

// One side of a command.
struct CommandStep {
  using Run = std::function<void(Document& doc, LayerStack& stack)>;
  Run run;

  CommandStep() = default;
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, CommandStep> &&
             std::is_invocable_v<const F&, Document&, LayerStack&>)
  CommandStep(F f) : run(std::move(f)) {}  // NOLINT(google-explicit-constructor)

  void operator()(Document& doc, LayerStack& stack) const { run(doc, stack); }
  // On the document's own layers.
  void operator()(Document& doc) const { run(doc, doc); }
  explicit operator bool() const { return static_cast<bool>(run); }
};

// The cels (by cel key) whose pixel buffers a change writes in place, for whoever keeps
// copies of cel images: nothing means the change does not say, and every image must be
// compared. Buffers a change replaces rather than writes are seen by their identity.
using WrittenCels = std::optional<std::vector<std::string>>;
inline WrittenCels noCelsWritten() { return std::vector<std::string>{}; }
// Grows `into` by `more`; either one unknown makes it unknown.
void addWrittenCels(WrittenCels& into, const WrittenCels& more);

struct Command {
  std::string name;
  CommandStep apply;  // the change
  CommandStep undo;   // takes it back
  // A change made in place, outside the history: the editor runs it without recording
  // an undo step, but a transaction that fails still undoes it.
  bool direct = false;
  // What both steps write in place; a command made elsewhere says nothing until it is
  // told.
  WrittenCels written = std::nullopt;
  // What the command's own stored states hold beside the images it keeps (those the
  // history counts by their buffers): a pixel delta's indices and values.
  std::size_t bytes = 0;
};

// ---- pixels and cels ------------------------------------------------------------

// Writes after[k] (undo: before[k]) at indices[k] of the cel, creating it when missing;
// a cel it created stays after undo, zeroed.
Command pixelDeltaCommand(std::string layerId, std::string frameId, std::vector<int> indices,
                          Pixels before, Pixels after);

struct CelImage {
  std::string imageId;
  PixelsPtr pixels;
};
struct CelImageSwap {
  std::string frameId;
  CelImage before;
  CelImage after;
};
// Points each listed cel of the layer (created when missing) at another image.
Command celImageSwapCommand(std::string name, std::string layerId,
                            std::vector<CelImageSwap> entries);

// Undo puts the cels back where they stood in the cel map (so does undo of
// deleteLayerCommand and deleteFrameCommand).
Command removeCelsCommand(std::vector<CelP> cels);
// An after cel under a before cel's key takes that cel's place in the cel map, and undo
// puts every before cel back where it stood.
Command replaceCelsCommand(std::vector<CelP> before, std::vector<CelP> after,
                           std::string name = "replaceCels");

// ---- layers ----------------------------------------------------------------------

Command addLayerCommand(LayerP layer, std::vector<CelP> cels, int index);
Command addLayersCommand(std::vector<LayerP> layers, std::vector<CelP> cels, int index);
Command deleteLayerCommand(LayerP layer, int index, std::vector<CelP> cels);
// Named "moveLayer".
Command swapLayersCommand(int a, int b);
// Installs fresh copies of the after records (undo: of the before records).
Command setLayersCommand(const std::vector<LayerP>& before, const std::vector<LayerP>& after,
                         std::string name = "setLayers");

// ---- frames ----------------------------------------------------------------------

Command addFrameCommand(FrameP frame, std::vector<CelP> cels, int index);
Command addFramesCommand(std::vector<FrameP> frames, std::vector<CelP> cels, int index);
Command deleteFrameCommand(FrameP frame, int index, std::vector<CelP> cels);
Command moveFrameCommand(int from, int to);
// Takes count frames from `from` and inserts them at `to`, an index into the shortened list.
Command moveFramesCommand(int from, int count, int to);
// An absent order removes the frame's own order.
Command setFrameLayerOrderCommand(std::string frameId,
                                  std::optional<std::vector<std::string>> before,
                                  std::optional<std::vector<std::string>> after);
// Puts every stored frame order into its canonical form against the current layers.
Command syncFrameLayerOrdersCommand();

// ---- tween spans and tags ----------------------------------------------------------

Command addTweenSpanCommand(TweenSpanP span);
Command removeTweenSpanCommand(TweenSpanP span, int index);
Command updateTweenSpanCommand(std::string id, TweenSpanP before, TweenSpanP after);
// Appends a copy of the tag each time it is applied.
Command addFrameTagCommand(FrameTagP tag);
Command removeFrameTagCommand(FrameTagP tag, int index);
Command updateFrameTagCommand(std::string id, FrameTagP before, FrameTagP after);

// ---- palette, ramps, terrains, variants ---------------------------------------------

using PaletteNames = std::vector<std::optional<std::string>>;
using PalettePositions = std::vector<std::optional<Cell>>;
// Sets the palette's colours, and its names and positions where those lists are given.
// The palette object is changed in place, since part views share it.
Command setPaletteCommand(std::vector<Color> beforeColors, std::vector<Color> afterColors,
                          std::optional<PaletteNames> beforeNames = std::nullopt,
                          std::optional<PaletteNames> afterNames = std::nullopt,
                          std::optional<PalettePositions> beforePositions = std::nullopt,
                          std::optional<PalettePositions> afterPositions = std::nullopt);
Command setRampsCommand(std::vector<Ramp> before, std::vector<Ramp> after);
Command setTerrainsCommand(std::vector<Terrain> before, std::vector<Terrain> after,
                           std::string name = "setTerrains");
// An absent list removes the palette's variants.
Command setVariantsCommand(std::optional<std::vector<PaletteVariant>> before,
                           std::optional<std::vector<PaletteVariant>> after);

// ---- parts -----------------------------------------------------------------------------

Command addClipCommand(ClipP clip);
// The step run on the stack of the part `clipId` of the document it is given; nothing
// runs when the part is gone.
CommandStep onClipStack(std::string clipId, CommandStep step);
// The command acting on the stack of the part `clipId` of whatever document it is given,
// with the same name; nothing runs when the part no longer exists. Direct when the
// inner one is.
Command clipScopedCommand(std::string clipId, Command command);
Command renameClipCommand(std::string clipId, std::string name);
struct ClipExportModeChange {
  std::string clipId;
  std::optional<std::string> before, after;  // absent: exploded
};
// Named "setPartExportModes"; parts that are gone are skipped.
Command setClipExportModesCommand(std::vector<ClipExportModeChange> changes);
// Removes every part that nothing places; undo puts them back at their positions.
Command dropUnreferencedClipsCommand();

// ---- changes outside the history ---------------------------------------------------------

// A direct command that edits, in place, the value `locate` finds in the document and
// stack it is given (nothing happens when it finds none); undo puts the value from
// before back. `locate` answers a T* for (Document&, LayerStack&), `change` edits a T&.
// The record kinds a direct edit may change without reaching a cel's pixels.
template <class T>
inline constexpr bool kHoldsNoPixels =
    std::is_same_v<T, Palette> ||
    std::is_same_v<T, std::vector<Ramp>> || std::is_same_v<T, std::vector<Deformer>> ||
    std::is_same_v<T, std::vector<Slice>> || std::is_same_v<T, std::vector<SavedSelection>> ||
    std::is_same_v<T, DocMeta> || std::is_same_v<T, std::optional<std::string>> ||
    std::is_same_v<T, std::optional<Symmetry>>;

template <class T, class Locate, class Change>
Command directEditCommand(std::string name, Locate locate, Change change) {
  static_assert(!std::is_same_v<T, Layer> && !std::is_same_v<T, Frame>,
                "layers and frames are kept by the history itself: use directLayerEditCommand "
                "or directFrameEditCommand");
  auto before = std::make_shared<std::optional<T>>();
  Command command;
  command.name = std::move(name);
  command.direct = true;
  if constexpr (kHoldsNoPixels<T>) command.written = noCelsWritten();
  command.apply = [locate, change, before](Document& doc, LayerStack& stack) {
    T* value = locate(doc, stack);
    if (!value) return;
    *before = *value;
    change(*value);
  };
  command.undo = [locate, before](Document& doc, LayerStack& stack) {
    if (!*before) return;
    if (T* value = locate(doc, stack)) *value = std::move(**before);
    before->reset();
  };
  return command;
}

// Direct commands that put an edited copy of the layer or frame `id` of the stack they
// are given in place of the record, so the very objects an undo step keeps never change
// after it stored them; undo puts the record from before back. Nothing happens when the
// record is missing.
Command directLayerEditCommand(std::string name, std::string layerId,
                               std::function<void(Layer&)> change);
Command directFrameEditCommand(std::string name, std::string frameId,
                               std::function<void(Frame&)> change);

// A direct command creating the cel (zeroed) when it is missing; undo removes the cel
// it created.
Command ensureCelCommand(std::string layerId, std::string frameId);

// ---- combining --------------------------------------------------------------------------

// Applies the commands in order; undoes them newest first. Not direct.
Command compositeCommand(std::vector<Command> commands, std::string name = "composite");
// For a change already made while the command was built: the first apply does
// nothing, later ones apply the inner command; undo undoes it and ends the skip.
// Direct when the inner command is.
Command alreadyAppliedCommand(Command inner);

}  // namespace dad
