// Executors of the ops on the document as a whole: slices, saved selections, the
// metadata, the wrap mode (all changed in place by direct commands), and the two
// canvas operations, which record one command each.
//
// The canvas operations build their new cels once per image id, so cels that shared
// a buffer before still share one after. Their command keeps both whole states and
// swaps them on undo and redo; value lists are copied on every install, so in-place
// edits made later never reach the stored states.

#include "editor/core/values/result.h"
#include "editor/ops/document_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/values/js_value.h"
#include "editor/core/model/selection_mask.h"
#include "editor/core/raster/wrap_mode.h"
#include "editor/ops/mask_spec.h"
#include "editor/ops/op_key_check.h"
#include "editor/ops/run_parsed.h"

namespace dad {
namespace {

const OpJson* docField(const OpJson& record, const char* key) { return opField(record, key); }

// Absent and null both mean "not given".
const OpJson* docGiven(const OpJson& record, const char* key) { return opGiven(record, key); }

std::string jsonText(const OpJson* v) { return jsJsonText(v); }

// Changes one field of the document in place, as a direct command named after the op.
template <class T, class Change>
void changeInPlace(OpContext& ctx, const char* opName, T Document::*member, Change change) {
  // The command is given a way to reach the field, not its address, so it finds the field in
  // whichever document it is run on. The layer stack goes unused because these fields belong to
  // the document.
  ctx.apply(directEditCommand<T>(
      opName, [member](Document& d, LayerStack&) { return &(d.*member); }, std::move(change)));
}

// The record with that id in the list, for in-place edits of one record.
template <class Record, class Change>
void changeRecordInPlace(OpContext& ctx, const char* opName, std::vector<Record> Document::*member,
                         std::string id, Change change) {
  // The record is looked up by id when the command runs, since a pointer or index taken earlier
  // could go stale once the list grows or shrinks. An id that is no longer there changes nothing.
  // `id` and `change` are captured by copy, so the command does not lean on the caller's storage.
  changeInPlace(ctx, opName, member, [id, change](std::vector<Record>& records) {
    auto it = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.id == id; });
    if (it != records.end()) change(*it);
  });
}

template <class Record>
void eraseRecordInPlace(OpContext& ctx, const char* opName, std::vector<Record> Document::*member,
                        std::string id) {
  // `id` is taken by value because the run functions pass the id stored inside the very record
  // that is erased here; a reference to it would be overwritten or dangle during the erase.
  changeInPlace(ctx, opName, member, [id](std::vector<Record>& records) {
    auto it = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.id == id; });
    if (it != records.end()) records.erase(it);
  });
}

std::string joined(const char* const* items, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ", ";
    out += items[i];
  }
  return out;
}

// Positions in canvas coordinates are ints; moved or scaled ones saturate instead of
// overflowing.
int saturatedSize(long long v) {
  // The sum or product has to be computed in long long before it gets here. 2000000000 scaled by 2
  // arrives as 4000000000 and becomes 2147483647.
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// ---- names -----------------------------------------------------------------------------

// The trimmed name, or the message: empty, or taken by another record than `selfId`.
template <typename Record>
std::variant<std::string, OpResult> checkName(const OpJson* value,
                                              const std::vector<Record>& records,
                                              const std::string& selfId, const char* what) {
  // A missing value or one that is not text counts as an empty name. Trimming comes before the
  // comparison, so " sky " clashes with an existing "sky", and the trimmed form is what gets
  // stored.
  std::string name = value && value->is_string()
                         ? jsTrim(value->get_ref<const std::string&>())
                         : std::string();
  if (name.empty()) return opError(std::string(what) + " name must not be empty");
  for (const Record& r : records) {
    // Skipping the record's own id lets an edit pass the name the record already has. Without it,
    // sending a slice back unchanged would be refused as a duplicate.
    if (r.id != selfId && r.name == name) {
      return opError("duplicate " + std::string(what) + " name: " + name);
    }
  }
  return name;
}

template <typename Record>
Record* findById(std::vector<Record>& records, const OpJson* id) {
  // The pointer handed back goes into the list itself, so it is good only until that list changes.
  // The parsers copy the id into their params for this reason.
  if (!id || !id->is_string()) return nullptr;
  const auto& text = id->get_ref<const std::string&>();
  for (Record& r : records) {
    if (r.id == text) return &r;
  }
  return nullptr;
}

// ---- slices ------------------------------------------------------------------------------

struct SliceRect {
  int x = 0, y = 0, w = 1, h = 1;
};

// Each of x, y, w, h from the op, else from `base` when one is given.
std::variant<SliceRect, OpResult> checkSliceRect(const OpJson& op, const Slice* base) {
  SliceRect rect = base ? SliceRect{base->x, base->y, base->w, base->h} : SliceRect{};
  const std::array<std::pair<const char*, int*>, 4> fields = {
      {{"x", &rect.x}, {"y", &rect.y}, {"w", &rect.w}, {"h", &rect.h}}};
  for (const auto& [key, slot] : fields) {
    // An edit skips a field that is absent or null and keeps the stored value; an add skips
    // nothing, so a missing field ends in the error below. With a stored 4,4,8,8 an op giving only
    // w = 16 yields 4,4,16,8.
    const OpJson* v = base ? docGiven(op, key) : docField(op, key);
    if (!v && base) continue;
    // Whole numbers beyond int range cannot be stored as a position either.
    std::optional<int> n = v ? toIntChecked(*v) : std::nullopt;
    if (!n) {
      return opError("slice " + std::string(key) + " must be an integer, got: " + jsPlainText(v));
    }
    *slot = *n;
  }
  // Tested after all four fields are merged, so the size is judged as it will be stored. Positions
  // have no range check: a slice may start at a negative x or lie beyond the canvas.
  if (rect.w < 1 || rect.h < 1) {
    return opError("slice size must be at least 1x1, got: " + std::to_string(rect.w) + "x" +
                   std::to_string(rect.h));
  }
  return rect;
}

std::optional<OpResult> checkExport(const OpJson& op) {
  const OpJson* v = docField(op, "export");
  // Once this passes, an `export` that is present is a boolean, which is what lets the parsers
  // call get<bool>() on it without a test of their own.
  if (v && !v->is_boolean()) return opError("export must be a boolean, got: " + jsTypeOf(v));
  return std::nullopt;
}

}  // namespace

std::variant<AddSliceParams, OpResult> parseAddSlice(const Document& doc, const OpJson& op) {
  // The order of the checks decides the message when several fields are bad: name first, then the
  // rectangle, then export.
  auto name = checkName(docField(op, "name"), doc.slices, std::string(), "slice");
  if (auto* e = std::get_if<OpResult>(&name)) return *e;
  auto rect = checkSliceRect(op, nullptr);
  if (auto* e = std::get_if<OpResult>(&rect)) return *e;
  if (auto e = checkExport(op)) return *e;
  const SliceRect& r = std::get<SliceRect>(rect);
  const OpJson* exported = docField(op, "export");
  // A new slice is exported unless the op says otherwise.
  return AddSliceParams{std::get<std::string>(std::move(name)), r.x, r.y, r.w, r.h,
                        exported ? exported->get<bool>() : true};
}

OpResult executeAddSlice(OpContext& ctx, const AddSliceParams& params) {
  // The id is made once, outside the command, so the stored slice and the sliceId in the answer
  // agree however often the command is run.
  Slice slice{newId("slice"), params.name, params.x, params.y, params.w, params.h, params.exported};
  changeInPlace(ctx, "addSlice", &Document::slices,
                [slice](std::vector<Slice>& slices) { slices.push_back(slice); });
  return opSuccess().with("sliceId", slice.id);
}

OpResult runAddSlice(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseAddSlice, executeAddSlice);
}

std::variant<SetSliceParams, OpResult> parseSetSlice(Document& doc, const OpJson& op) {
  const OpJson* sliceId = docField(op, "sliceId");
  // The document is taken as mutable only because findById returns a mutable record; nothing is
  // written while parsing.
  Slice* slice = findById(doc.slices, sliceId);
  if (!slice) return opError("unknown slice: " + jsPlainText(sliceId));
  std::optional<std::string> name;
  if (const OpJson* v = docField(op, "name")) {
    auto checked = checkName(v, doc.slices, slice->id, "slice");
    if (auto* e = std::get_if<OpResult>(&checked)) return *e;
    name = std::get<std::string>(checked);
  }
  auto rect = checkSliceRect(op, slice);
  if (auto* e = std::get_if<OpResult>(&rect)) return *e;
  if (auto e = checkExport(op)) return *e;
  const SliceRect& r = std::get<SliceRect>(rect);
  // Left empty when the op does not mention export, so that an edit keeps the stored flag instead
  // of falling back to the default an add uses.
  std::optional<bool> exported;
  if (const OpJson* v = docField(op, "export")) exported = v->get<bool>();
  return SetSliceParams{slice->id, std::move(name), r.x, r.y, r.w, r.h, exported};
}

OpResult executeSetSlice(OpContext& ctx, const SetSliceParams& params) {
  changeRecordInPlace(ctx, "setSlice", &Document::slices, params.sliceId, [params](Slice& s) {
    if (params.name) s.name = *params.name;
    // The rectangle is written whole, because the parser already filled the fields the op left out
    // from the stored slice. Only name and export still need a test for "not given".
    s.x = params.x;
    s.y = params.y;
    s.w = params.w;
    s.h = params.h;
    if (params.exported) s.exported = *params.exported;
  });
  return opSuccess().with("sliceId", params.sliceId);
}

OpResult runSetSlice(OpContext& ctx, const OpJson& op) {
  auto params = parseSetSlice(ctx.doc(), op);
  if (auto* e = std::get_if<OpResult>(&params)) return *e;
  return executeSetSlice(ctx, std::get<SetSliceParams>(params));
}

OpResult executeDeleteSlice(OpContext& ctx, const std::string& sliceId) {
  eraseRecordInPlace(ctx, "deleteSlice", &Document::slices, sliceId);
  return opSuccess();
}

OpResult runDeleteSlice(OpContext& ctx, const OpJson& op) {
  const OpJson* sliceId = docField(op, "sliceId");
  const Slice* slice = findById(ctx.doc().slices, sliceId);
  if (!slice) return opError("unknown slice: " + jsPlainText(sliceId));
  return executeDeleteSlice(ctx, slice->id);
}

std::variant<SaveSelectionParams, OpResult> parseSaveSelection(const Document& doc,
                                                               const OpJson& op) {
  auto name = checkName(docField(op, "name"), doc.selections, std::string(), "selection");
  if (auto* e = std::get_if<OpResult>(&name)) return *e;
  const OpJson* spec = docField(op, "mask");
  // Tested ahead of parseMask, so anything but an object gets this one message and parseMask only
  // sees objects from here.
  if (!spec || !spec->is_object()) {
    return opError("invalid mask (need rect, points, or selection:true)");
  }
  auto mask = parseMask(spec, doc.width, doc.height, &doc);
  if (!mask) return opError(mask.error());
  Mask& bytes = *mask;
  // A mask can parse and still select nothing. Refusing it here means that a selection saved by
  // this op has at least one set pixel; any nonzero byte counts as set.
  if (std::none_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; })) {
    return opError("selection mask is empty");
  }
  return SaveSelectionParams{std::get<std::string>(std::move(name)), std::move(bytes)};
}

OpResult executeSaveSelection(OpContext& ctx, const SaveSelectionParams& params) {
  SavedSelection selection{newId("sel"), params.name, params.mask};
  // Copied out first, because the record is moved into the lambda below and its id could not be
  // read for the answer afterwards.
  const std::string id = selection.id;
  changeInPlace(ctx, "saveSelection", &Document::selections,
                [selection = std::move(selection)](std::vector<SavedSelection>& list) {
                  // The captured record is const inside the lambda, so this copies it and leaves
                  // the capture whole for a further run.
                  list.push_back(selection);
                });
  return opSuccess().with("selectionId", id);
}

OpResult runSaveSelection(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSaveSelection, executeSaveSelection);
}

std::variant<RenameSelectionParams, OpResult> parseRenameSelection(Document& doc,
                                                                   const OpJson& op) {
  const OpJson* selectionId = docField(op, "selectionId");
  SavedSelection* selection = findById(doc.selections, selectionId);
  if (!selection) return opError("unknown selection: " + jsPlainText(selectionId));
  // Passing the selection's own id keeps it out of the duplicate test, so renaming a selection to
  // its present name succeeds.
  auto name = checkName(docField(op, "name"), doc.selections, selection->id, "selection");
  if (auto* e = std::get_if<OpResult>(&name)) return *e;
  return RenameSelectionParams{selection->id, std::get<std::string>(std::move(name))};
}

OpResult executeRenameSelection(OpContext& ctx, const RenameSelectionParams& params) {
  changeRecordInPlace(ctx, "renameSelection", &Document::selections, params.selectionId,
                      [text = params.name](SavedSelection& s) { s.name = text; });
  return opSuccess().with("selectionId", params.selectionId);
}

OpResult runRenameSelection(OpContext& ctx, const OpJson& op) {
  auto params = parseRenameSelection(ctx.doc(), op);
  if (auto* e = std::get_if<OpResult>(&params)) return *e;
  return executeRenameSelection(ctx, std::get<RenameSelectionParams>(params));
}

OpResult executeDeleteSelection(OpContext& ctx, const std::string& selectionId) {
  eraseRecordInPlace(ctx, "deleteSelection", &Document::selections, selectionId);
  return opSuccess();
}

OpResult runDeleteSelection(OpContext& ctx, const OpJson& op) {
  const OpJson* selectionId = docField(op, "selectionId");
  const SavedSelection* selection = findById(ctx.doc().selections, selectionId);
  if (!selection) return opError("unknown selection: " + jsPlainText(selectionId));
  return executeDeleteSelection(ctx, selection->id);
}

namespace {

// ---- metadata and wrap mode --------------------------------------------------------------------

constexpr const char* kMetaFields[3] = {"perspective", "baseSize", "role"};

// One text field of the meta: the choice, nothing for null (removes it), or the message
// when the value is not one of the choices.
Result<std::optional<std::string>> parseChoice(const OpJson& value,
                                               const char* what,
                                               const char* const (&choices)[4]) {
  // Three outcomes in two layers: a failed Result for a bad value, a successful Result holding
  // nothing for null, and a successful Result holding the text for a match. Callers must not read
  // the empty inner value as an error.
  if (value.is_null()) return std::optional<std::string>();
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    for (const char* c : choices)
      if (text == c) return std::optional<std::string>(text);
  }
  return fail("invalid " + std::string(what) + ": " + jsonText(&value) + ". One of: " + joined(choices, 4));
}

}  // namespace

Result<DocMetaChange> parseSetDocMeta(const OpJson& op) {
  const OpJson* meta = docField(op, "meta");
  if (!meta || !meta->is_object()) return fail("setDocMeta needs a meta object");
  // Every key is checked before any value is read, so a misspelt field fails the whole op instead
  // of being dropped silently. With several unknown keys, the first in jsKeyOrder is the one
  // named.
  for (const std::string& key : jsKeyOrder(*meta)) {
    if (std::find(std::begin(kMetaFields), std::end(kMetaFields), key) == std::end(kMetaFields)) {
      return fail("unknown meta field '" + key + "'. Accepted: " + joined(kMetaFields, 3));
    }
  }
  DocMetaChange change;
  if (const OpJson* v = docField(*meta, "perspective")) {
    // TRY leaves the function with parseChoice's message on failure. Results gather in `change`
    // and the document is not touched here, so a good perspective followed by a bad role changes
    // nothing.
    auto choice = TRY(parseChoice(*v, "perspective", kMetaPerspectives));
    change.perspective = std::move(choice);
  }
  if (const OpJson* v = docField(*meta, "role")) {
    auto choice = TRY(parseChoice(*v, "role", kMetaRoles));
    change.role = std::move(choice);
  }
  if (const OpJson* v = docField(*meta, "baseSize")) {
    // Null goes around the range test and stands for removal. Otherwise both ends are allowed: 4
    // and 256 pass, 3 and 257 are refused.
    std::optional<int> n = v->is_null() ? std::nullopt : toIntChecked(*v);
    if (!v->is_null() && (!n || *n < 4 || *n > 256)) {
      return fail("invalid baseSize (integer 4\u2013256): " + jsonText(v));
    }
    // This sets the outer level of the field even when `n` is empty, which is how "remove it"
    // differs from a baseSize the op never mentioned.
    change.baseSize = n;
  }
  return change;
}

OpResult executeSetDocMeta(OpContext& ctx, const DocMetaChange& change) {
  changeInPlace(ctx, "setDocMeta", &Document::meta, [change](DocMeta& meta) {
    // The outer test asks whether the op gave the field; the value inside may itself be empty, and
    // assigning that clears the stored one. Fields not given keep what they had.
    if (change.perspective) meta.perspective = *change.perspective;
    if (change.role) meta.role = *change.role;
    if (change.baseSize) meta.baseSize = *change.baseSize;
  });
  return opSuccess();
}

OpResult runSetDocMeta(OpContext& ctx, const OpJson& op) {
  auto change = parseSetDocMeta(op);
  if (!change) return opError(change.error());
  return executeSetDocMeta(ctx, *change);
}

Result<TileModeParams> parseSetTileMode(const OpJson& op) {
  const OpJson* tile = docField(op, "tile");
  // A missing `tile` is read like null, so an op without the field turns the wrap mode off rather
  // than failing.
  if (!tile || tile->is_null()) return TileModeParams{};
  if (tile->is_string()) {
    const auto& text = tile->get_ref<const std::string&>();
    for (std::string_view mode : tileModes)
      if (text == mode) return TileModeParams{text};
  }
  // The list is built from the same table the match above uses, so the message names exactly the
  // accepted modes.
  std::string modes;
  for (std::string_view mode : tileModes) {
    if (!modes.empty()) modes += ", ";
    modes += mode;
  }
  return fail("invalid tile mode: " + jsonText(tile) + ". One of: " + modes + ", or null to turn it off");
}

OpResult executeSetTileMode(OpContext& ctx, const TileModeParams& params) {
  changeInPlace(ctx, "setTileMode", &Document::tile,
                [tile = params.tile](std::optional<std::string>& t) { t = tile; });
  return opSuccess();
}

OpResult runSetTileMode(OpContext& ctx, const OpJson& op) {
  auto params = parseSetTileMode(op);
  if (!params) return opError(params.error());
  return executeSetTileMode(ctx, *params);
}

namespace {

// ---- canvas operations -------------------------------------------------------------------------

// What the canvas operations replace, kept whole on both sides of their command.
struct CanvasState {
  int width = 0;
  int height = 0;
  // Cels and tween spans are held through pointers, so a state shares those objects with the
  // document it came from. Selections, slices and terrains are held by value and are full copies.
  CelMap cels;
  std::vector<SavedSelection> selections;
  std::vector<TweenSpanP> tweens;
  std::vector<Slice> slices;
  std::vector<Terrain> terrains;
};

CanvasState canvasStateOf(const Document& doc) {
  // Filled by position: the order here has to follow the field order of CanvasState. Swapping
  // width and height, for one, would still compile.
  return {doc.width, doc.height, doc.cels, doc.selections, doc.tweens, doc.slices, doc.terrains};
}

// Size and cels go to the stack in scope. A part holds none of the document's own
// records, so inside one (`documentRecords` false) those stay as they are.
void installCanvasState(Document& doc, LayerStack& stack, const CanvasState& state,
                        bool documentRecords) {
  stack.width = state.width;
  stack.height = state.height;
  stack.cels = state.cels;
  if (!documentRecords) return;
  doc.selections = state.selections;
  doc.tweens = state.tweens;
  doc.slices = state.slices;
  doc.terrains = state.terrains;
}

Command canvasCommand(std::string name, CanvasState before, CanvasState after,
                      bool documentRecords) {
  // Both closures share this one pair, first for undo and second for apply, so copying the command
  // copies a pointer and not two whole canvases. It is const because either side may be installed
  // again and again.
  auto states = std::make_shared<const std::pair<CanvasState, CanvasState>>(std::move(before),
                                                                            std::move(after));
  Command command;
  command.name = std::move(name);
  command.apply = [states, documentRecords](Document& doc, LayerStack& stack) {
    installCanvasState(doc, stack, states->second, documentRecords);
  };
  command.undo = [states, documentRecords](Document& doc, LayerStack& stack) {
    installCanvasState(doc, stack, states->first, documentRecords);
  };
  return command;
}

// Every cel rebuilt through `remake` (old buffer or null -> new buffer), once per image
// id; each cel gets a copy of its record pointing at its image's new buffer.
template <typename Remake>
CelMap remakeCels(const CelMap& cels, Remake remake) {
  std::unordered_map<std::string, PixelsPtr> images;
  CelMap out;
  for (const auto& [key, cel] : cels) {
    // Null entries are carried over, so the new map has the same keys as the old one.
    if (!cel) {
      out.set(key, cel);
      continue;
    }
    // `fresh` is true only the first time an image id turns up, so cels on images A, A and B call
    // `remake` twice and the first two end with the same buffer. The first cel met supplies the
    // old pixels for its whole image.
    auto [it, fresh] = images.try_emplace(cel->imageId);
    if (fresh) it->second = std::make_shared<Pixels>(remake(cel->pixels.get()));
    // The record is copied, not edited, because the state kept for undo still points at the old
    // cel. Setting the new pixels on that one would leave undo with the old size and the new
    // buffer.
    auto copy = std::make_shared<Cel>(*cel);
    copy->pixels = it->second;
    out.set(key, copy);
  }
  return out;
}

// The old buffer's pixels at (x + dx, y + dy) of a zeroed newWidth x newHeight buffer.
Pixels shiftedPixels(const Pixels* old, int width, int height, int newWidth, int newHeight,
                     long long dx, long long dy) {
  Pixels out(pixelCount(newWidth, newHeight), 0);
  // A cel without pixels still gets a blank buffer of the new size.
  if (!old || out.empty()) return out;
  // These bounds are source columns and rows whose targets fall inside the new buffer, so the
  // inner loop needs no target test. With width 8, newWidth 6 and dx -3, x runs from 3 to 7 and
  // lands on 0 to 4, leaving column 5 zero. When the shift pushes everything out, say dx 10, x1 is
  // -4 and the loop never starts.
  const long long x0 = std::max(0LL, -dx);
  const long long x1 = std::min<long long>(width, newWidth - dx);
  const long long y0 = std::max(0LL, -dy);
  const long long y1 = std::min<long long>(height, newHeight - dy);
  for (long long y = y0; y < y1; ++y) {
    for (long long x = x0; x < x1; ++x) {
      const auto from = static_cast<std::size_t>(y * width + x);
      // The old buffer may be shorter than width times height; pixels it lacks stay 0.
      if (from >= old->size()) continue;
      out[static_cast<std::size_t>((y + dy) * newWidth + x + dx)] = (*old)[from];
    }
  }
  return out;
}

// Every pixel as a factor x factor block of the same value.
Pixels scaledPixels(const Pixels* old, int width, int height, int factor) {
  // Plain int arithmetic, so the caller has to hold the scaled size to the canvas limit first, as
  // executeScaleDocument does.
  const int newWidth = width * factor;
  Pixels out(pixelCount(newWidth, height * factor), 0);
  if (!old || out.empty()) return out;
  for (int y = 0; y < height * factor; ++y) {
    for (int x = 0; x < newWidth; ++x) {
      // Walks the target and asks which source pixel covers it; integer division gives every block
      // its one source. At width 4 and factor 3, target (7, 5) reads source (2, 1), which is index
      // 6.
      const auto from = static_cast<std::size_t>((y / factor) * width + x / factor);
      if (from < old->size()) out[static_cast<std::size_t>(y * newWidth + x)] = (*old)[from];
    }
  }
  return out;
}

bool isCanvasSide(const OpJson* v) {
  auto n = v ? toIntChecked(*v) : std::nullopt;
  // Both ends are included, from 1 up to kMaxCanvasSide.
  return n && *n >= 1 && *n <= kMaxCanvasSide;
}

// An offset that passed the integer check. Offsets far beyond the canvas cut every
// pixel all the same, so they are bounded to keep the arithmetic exact.
long long offsetValue(const OpJson* v) {
  if (!v) return 0;
  constexpr double kBound = 1e15;
  // The clamp must come before the cast, since converting a double outside the range of long long
  // is undefined in C++. Whole numbers up to 1e15 are exact in a double, and adding an int
  // position to one stays far inside long long.
  return static_cast<long long>(std::clamp(v->get<double>(), -kBound, kBound));
}

}  // namespace

Result<ScaleDocumentParams> parseScaleDocument(const OpJson& op) {
  const OpJson* factorValue = docField(op, "factor");
  // The integer test goes before get<double>(), which throws on a value that is not a number.
  if (!factorValue || !jsIsInteger(*factorValue) || factorValue->get<double>() < 2) {
    return fail("factor must be an integer >= 2, got: " + jsonText(factorValue));
  }
  // Kept as a double because no upper limit has been tested yet, and a whole number such as 1e300
  // would not fit an int. The executor narrows it after its size check.
  return ScaleDocumentParams{factorValue->get<double>()};
}

OpResult runScaleDocument(OpContext& ctx, const OpJson& op) {
  auto params = parseScaleDocument(op);
  if (!params) return opError(params.error());
  return executeScaleDocument(ctx, *params);
}

OpResult executeScaleDocument(OpContext& ctx, const ScaleDocumentParams& params) {
  Document& doc = ctx.doc();
  const double f = params.factor;
  // Multiplied as doubles so that a huge factor gives a large number to compare and print, not an
  // int overflow.
  const double newWidth = doc.width * f;
  const double newHeight = doc.height * f;
  if (newWidth > kMaxCanvasSide || newHeight > kMaxCanvasSide) {
    // The longer side decides, and the 1 keeps the division below from dividing by zero. With a
    // limit of 200, a 64x48 document at factor 4 would be 256x192 and is told that 3 is the most
    // (200 / 64); one 120 wide gets 1, hence "cannot be scaled up".
    const int largest = std::max({doc.width, doc.height, 1});
    const int maxFactor = kMaxCanvasSide / largest;
    return opError("scaled size " + jsNumberToString(newWidth) + "x" +
                   jsNumberToString(newHeight) + " exceeds the canvas limit (200); " +
                   (maxFactor >= 2 ? "max factor for this document is " + std::to_string(maxFactor)
                                   : std::string("this document cannot be scaled up")));
  }
  // For a document with sides of at least 1, the check above holds f to kMaxCanvasSide, so the
  // cast cannot overflow.
  const int factor = static_cast<int>(f);
  const int width = doc.width;
  const int height = doc.height;

  // `after.tweens` is left empty, so installing this state on a whole document takes out its tween
  // spans while the cels in their frames stay, rescaled. Undo puts the spans back from the earlier
  // state.
  CanvasState after;
  after.width = width * factor;
  after.height = height * factor;
  after.cels = remakeCels(doc.cels, [&](const Pixels* old) {
    return scaledPixels(old, width, height, factor);
  });
  for (const SavedSelection& s : doc.selections) {
    // A mask holds one byte per pixel, so it scales just like a cel buffer. Id and name are kept,
    // so later ops can still address the selection.
    after.selections.push_back({s.id, s.name, scaledPixels(&s.mask, width, height, factor)});
  }
  // Taken by value: the document's own slices must stay as they are until the command is applied,
  // because the state for undo is read from them further down.
  for (Slice s : doc.slices) {
    // The 1LL widens the product before it is formed; two ints multiplied first could overflow
    // before saturatedSize ever saw them.
    s.x = saturatedSize(1LL * s.x * factor);
    s.y = saturatedSize(1LL * s.y * factor);
    s.w = saturatedSize(1LL * s.w * factor);
    s.h = saturatedSize(1LL * s.h * factor);
    after.slices.push_back(s);
  }
  for (Terrain t : doc.terrains) {
    t.tile = saturatedSize(1LL * t.tile * factor);
    t.baseX = saturatedSize(1LL * t.baseX * factor);
    t.baseY = saturatedSize(1LL * t.baseY * factor);
    after.terrains.push_back(t);
  }
  // The document is still unchanged at this point, so canvasStateOf(doc) is the state for undo. A
  // context with a clipId is a part, and the last argument then limits the command to size and
  // cels.
  ctx.apply(canvasCommand("scaleDocument", canvasStateOf(doc), std::move(after), !ctx.clipId()));
  return opSuccess();
}

Result<ResizeCanvasParams> parseResizeCanvas(const OpJson& op) {
  const OpJson* widthValue = docField(op, "width");
  const OpJson* heightValue = docField(op, "height");
  if (!isCanvasSide(widthValue) || !isCanvasSide(heightValue)) {
    return fail("invalid canvas size (integers 1\u2013200): " + jsonText(widthValue) + "x" +
                jsonText(heightValue));
  }
  const OpJson* offsetXValue = docField(op, "offsetX");
  const OpJson* offsetYValue = docField(op, "offsetY");
  // Offsets only have to be whole numbers, not ints: one beyond int range is accepted here and
  // bounded by offsetValue. An absent offset counts as 0.
  if ((offsetXValue && !jsIsInteger(*offsetXValue)) ||
      (offsetYValue && !jsIsInteger(*offsetYValue))) {
    return fail("invalid offsets (integers): " + jsonText(offsetXValue) + "," + jsonText(offsetYValue));
  }
  // Both dereferences rely on isCanvasSide having passed for the same values above.
  return ResizeCanvasParams{*toIntChecked(*widthValue), *toIntChecked(*heightValue),
                            offsetValue(offsetXValue), offsetValue(offsetYValue)};
}

OpResult runResizeCanvas(OpContext& ctx, const OpJson& op) {
  auto params = parseResizeCanvas(op);
  if (!params) return opError(params.error());
  return executeResizeCanvas(ctx, *params);
}

OpResult executeResizeCanvas(OpContext& ctx, const ResizeCanvasParams& params) {
  Document& doc = ctx.doc();
  const int newWidth = params.width;
  const int newHeight = params.height;
  const long long dx = params.offsetX;
  const long long dy = params.offsetY;
  // Nothing would move or change size, so this succeeds without applying a command and leaves no
  // undo step.
  if (newWidth == doc.width && newHeight == doc.height && dx == 0 && dy == 0) return opSuccess();

  const int width = doc.width;
  const int height = doc.height;
  CanvasState after;
  after.width = newWidth;
  after.height = newHeight;
  after.cels = remakeCels(doc.cels, [&](const Pixels* old) {
    return shiftedPixels(old, width, height, newWidth, newHeight, dx, dy);
  });
  for (const SavedSelection& s : doc.selections) {
    // A selection for which offsetMask gives no mask is left out of the new state, so the list can
    // get shorter. The earlier state still has it for undo.
    if (auto mask = offsetMask(viewOf(s.mask, width, height), newWidth, newHeight, dx, dy)) {
      after.selections.push_back({s.id, s.name, std::move(*mask)});
    }
  }
  after.slices = doc.slices;
  after.terrains = doc.terrains;
  // Slices and terrain bases follow the pixels but are neither cropped nor dropped: a slice at x =
  // 10 with offsetX -16 ends at -6 with its width unchanged.
  if (dx != 0 || dy != 0) {
    for (Slice& s : after.slices) {
      // `dx` is long long, so the sum is formed in that type and only then narrowed.
      s.x = saturatedSize(s.x + dx);
      s.y = saturatedSize(s.y + dy);
    }
    for (Terrain& t : after.terrains) {
      t.baseX = saturatedSize(t.baseX + dx);
      t.baseY = saturatedSize(t.baseY + dy);
    }
  }
  // As with scaling, the new state carries no tween spans, and the old ones return on undo.
  ctx.apply(canvasCommand("resizeCanvas", canvasStateOf(doc), std::move(after), !ctx.clipId()));
  return opSuccess();
}

}  // namespace dad
