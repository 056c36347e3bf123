/*
 * Carries the explode or bake choice of each part from the document into a PSD export. The choices
 * start from storedPartChoices, change through flipPart, and decide through rowsBlockedByBake
 * which rows are blocked; these steps work on copies. Only storePartChoices changes the document,
 * with a single command, and exportChosenPsd calls it before writing.
 */
#include "editor/state/parts/psd_parts_export.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "editor/core/model/command.h"
#include "editor/state/editing_state.h"
#include "editor/state/files/export_files.h"

namespace dad {
namespace {

constexpr const char* kExplode = "explode";
constexpr const char* kBake = "bake";

// How a part keeps its mode: "bake" is stored, "explode" is the absence of a mode.
std::optional<std::string> storedForm(const std::string& mode) {
  return mode == kBake ? std::optional<std::string>(kBake) : std::nullopt;
}

// Choices whose part no longer exists are skipped. The change records the part's mode exactly as
// it was, next to the new one.
std::vector<ClipExportModeChange> modeChanges(const Document& doc, const PsdPartChoices& choices) {
  std::vector<ClipExportModeChange> changes;
  for (const PsdPartChoice& choice : choices) {
    const ClipP clip = findClip(doc, choice.clipId);
    if (!clip) continue;
    std::optional<std::string> after = storedForm(choice.mode);
    // Both sides go through storedForm, so a part with no mode and one that literally stores
    // "explode" both match an "explode" choice and produce no change.
    if (storedForm(clip->exportMode.value_or(kExplode)) != after)
      changes.push_back({choice.clipId, clip->exportMode, std::move(after)});
  }
  return changes;
}

}  // namespace

std::string psdFramesLabel(const WindowText& text, const PsdFramesOption& option, int activeFrame) {
  // The string_view makes this compare the text; two const char pointers would compare addresses.
  if (option.value != std::string_view("current")) return text(option.key, {});
  return text(option.key, {std::to_string(activeFrame)});
}

std::string initialPsdFrames(int frameCount) { return frameCount > 1 ? "animation" : "current"; }

PsdPartChoices storedPartChoices(const Document& doc, const std::vector<PartRow>& rows) {
  PsdPartChoices choices;
  for (const PartRow& row : rows) {
    const ClipP clip = findClip(doc, row.id);
    // A missing part or an absent mode fails the comparison and falls to "explode".
    choices.push_back({row.id, clip && clip->exportMode == kBake ? kBake : kExplode});
  }
  return choices;
}

std::string chosenMode(const PsdPartChoices& choices, const std::string& clipId) {
  auto it = std::find_if(choices.begin(), choices.end(), [&](const PsdPartChoice& c) { return c.clipId == clipId; });
  return it == choices.end() ? kExplode : it->mode;
}

PsdPartChoices flipPart(PsdPartChoices choices, const std::string& clipId) {
  for (PsdPartChoice& choice : choices)
    if (choice.clipId == clipId) choice.mode = choice.mode == kBake ? kExplode : kBake;
  return choices;
}

std::vector<PartRow> rowsBlockedByBake(std::vector<PartRow> rows, const PsdPartChoices& choices,
                                       const std::string& reason) {
  // Nesting is read from row order and depth, so the rows must arrive in tree order.
  std::vector<PsdPartRow> tree;
  for (const PartRow& row : rows) tree.push_back({row.id, row.depth});
  const std::vector<std::string> inside =
      layersInsideBakedParts(tree, [&](const std::string& id) { return chosenMode(choices, id); });
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool blocked = std::find(inside.begin(), inside.end(), rows[i].id) != inside.end();
    // Any reason a row came with is overwritten, so unbaking a part frees the rows under it on the
    // next call. Rows match by part id, so a blocked part is blocked wherever it is listed.
    rows[i].blockedReason = blocked ? std::optional<std::string>(reason) : std::nullopt;
  }
  return rows;
}

bool storePartChoices(EditingState& state, const PsdPartChoices& choices) {
  std::vector<ClipExportModeChange> changes = modeChanges(state.editor().doc(), choices);
  // Returning here keeps an export with unchanged choices from adding an empty undo step.
  if (changes.empty()) return false;
  state.runCommand(setClipExportModesCommand(std::move(changes)));
  return true;
}

PsdEncodeOptions psdPartsOptions(const Document& doc, const std::string& activeFrameId,
                                 const PsdPartsExport& choice) {
  PsdEncodeOptions options;
  options.frameId = activeFrameId;
  options.frames = choice.frames;
  // The function is handed out inside the options, so it owns copies of the choices and stored
  // modes instead of referring to the arguments. Unlike chosenMode, it gives an unlisted part its
  // stored mode, not "explode".
  options.parts = [stored = partExportModes(doc), choices = choice.choices](const std::string& id) {
    auto it = std::find_if(choices.begin(), choices.end(), [&](const PsdPartChoice& c) { return c.clipId == id; });
    return it == choices.end() ? stored(id) : it->mode;
  };
  return options;
}

void exportChosenPsd(FileIo& io, EditingState& state, const PsdPartsExport& choice, SaveFailed failed) {
  // Stored before exportDoc is called, so the exported document is taken with the chosen modes
  // already on its parts. The result is ignored because the export goes ahead whether or not
  // anything differed.
  storePartChoices(state, choice.choices);
  const Document doc = state.exportDoc();
  exportPsd(io, doc, psdPartsOptions(doc, state.activeFrameId(), choice), std::move(failed));
}

}  // namespace dad
