/*
 * Turns a key press or a preset into changes for the settings extras and leaves the keymap passed
 * in untouched. Both paths end in keymapOverride, which decides between storing a list and
 * removing it.
 */
#include "editor/formats/keymap/keymap_overrides.h"

#include <algorithm>

#include "editor/formats/keymap/resolved_keymap.h"

namespace dad {

ChordList reboundChords(const ChordList& current, const std::string& captured) {
  ChordList chords{captured};
  // The size check keeps begin() + 1 inside an empty list. Capturing "F1" for "ArrowLeft", "F1"
  // leaves just "F1".
  if (current.size() > 1)
    std::copy_if(current.begin() + 1, current.end(), std::back_inserter(chords),
                 [&](const std::string& c) { return c != captured; });
  return chords;
}

ExtraChange keymapOverride(std::string_view command, const ChordList& chords) {
  const ChordList* defaults = defaultKeymap().find(std::string(command));
  if (defaults && sameChords(*defaults, chords)) return {keymapExtraKey(command), std::nullopt};
  return {keymapExtraKey(command), nlohmann::ordered_json(chords)};
}

CaptureStep captureKeyPress(const Keymap& current, std::string_view command, const KeyPress& press) {
  // Tested first, because captureChord gives no chord for Escape and capturing would go on.
  if (press.key == "Escape") return {CaptureOutcome::Stopped, std::nullopt};
  auto chord = captureChord(press);
  if (!chord) return {CaptureOutcome::Capturing, std::nullopt};
  const ChordList* chords = current.find(std::string(command));
  ChordList next = reboundChords(chords ? *chords : ChordList{}, *chord);
  return {CaptureOutcome::Rebound, keymapOverride(command, next)};
}

ExtrasPatch keymapPresetPatch(KeymapPreset preset) {
  Keymap chosen = keymapPreset(preset);
  ExtrasPatch patch;
  // The unchecked lookup holds because each preset is built from the same table as the command
  // list.
  for (const auto& id : keymapCommands()) patch.push_back(keymapOverride(id, *chosen.find(id)));
  return patch;
}

}  // namespace dad
