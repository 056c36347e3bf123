#pragma once
// The PSD export of a document that places parts: what its dialog starts from, which
// part rows a bake blocks, how the choices are kept on the parts (one undo step), and
// the options the file is written with.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/formats/psd/psd_writer.h"
#include "editor/state/files/file_io.h"
#include "editor/state/window_text.h"
#include "editor/state/parts/parts_panel_rules.h"

namespace dad {

class EditingState;
struct FileIo;

struct PsdPartChoice {
  std::string clipId;
  std::string mode;  // "explode" | "bake"
  friend bool operator==(const PsdPartChoice&, const PsdPartChoice&) = default;
};
using PsdPartChoices = std::vector<PsdPartChoice>;

// What the dialog hands to the export.
struct PsdPartsExport {
  std::string frames;  // "animation" | "current" | "groups"
  PsdPartChoices choices;
};

// The frame modes in the order they are offered, each with its label's key ("current"
// takes the active frame's number).
struct PsdFramesOption {
  const char* value;
  const char* key;
};
inline constexpr std::array<PsdFramesOption, 3> kPsdFramesOptions{{
    {"animation", "dialog.psdExport.animation"},
    {"current", "dialog.psdExport.current"},
    {"groups", "dialog.psdExport.allFrames"},
}};
// The option's label, `activeFrame` counted from 1.
std::string psdFramesLabel(const WindowText& text, const PsdFramesOption& option, int activeFrame);

// "animation" with more than one frame; a single frame has no choice.
std::string initialPsdFrames(int frameCount);
// Each row's part as it is stored: "bake" when it says so, else "explode".
PsdPartChoices storedPartChoices(const Document& doc, const std::vector<PartRow>& rows);
// The listed mode; "explode" for a part not listed.
std::string chosenMode(const PsdPartChoices& choices, const std::string& clipId);
// The part switched between "explode" and "bake"; the list unchanged when it is not in it.
PsdPartChoices flipPart(PsdPartChoices choices, const std::string& clipId);
// The rows again, those under a baked part (or under one so blocked) blocked with `reason`.
std::vector<PartRow> rowsBlockedByBake(std::vector<PartRow> rows, const PsdPartChoices& choices,
                                       const std::string& reason);

// Keeps each choice that differs from its part's stored mode ("bake" stored, "explode"
// as no mode) as one undo step; false when nothing differed.
bool storePartChoices(EditingState& state, const PsdPartChoices& choices);
// The writer's options: the active frame, the frame mode, and the chosen modes (parts
// not chosen keep their stored one).
PsdEncodeOptions psdPartsOptions(const Document& doc, const std::string& activeFrameId,
                                 const PsdPartsExport& choice);
// Stores the choices, then writes the export document through the save dialog; a
// document without parts comes with no choices.
void exportChosenPsd(FileIo& io, EditingState& state, const PsdPartsExport& choice, SaveFailed failed = nullptr);

}  // namespace dad
