#pragma once
// Changing the keymap: rebinding one command from a key press, and applying a preset.
// Both answer changes to the settings extras; an override equal to the command's
// default list is removed rather than stored.

#include <optional>
#include <string_view>

#include "editor/formats/keymap/key_chord.h"
#include "editor/formats/keymap/keymap_tables.h"
#include "editor/formats/settings/settings_extras.h"

namespace dad {

// The captured chord first, then the command's other chords without it.
ChordList reboundChords(const ChordList& current, const std::string& captured);

// Sets the command's override to `chords`, or removes it when they are the defaults.
ExtraChange keymapOverride(std::string_view command, const ChordList& chords);

enum class CaptureOutcome {
  Stopped,    // Escape: capturing ends with no change
  Capturing,  // the press gives no chord: capturing goes on
  Rebound,    // `change` holds the new override; capturing ends
};

struct CaptureStep {
  CaptureOutcome outcome = CaptureOutcome::Capturing;
  std::optional<ExtraChange> change;
};

// One key press while `command` is capturing, against the keymap in force.
CaptureStep captureKeyPress(const Keymap& current, std::string_view command, const KeyPress& press);

// For every command, its override set to the preset's list or removed where that is the
// default; the `quv` preset therefore removes every override.
ExtrasPatch keymapPresetPatch(KeymapPreset preset);

}  // namespace dad
