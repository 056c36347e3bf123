/*
 * Lays the user's overrides over a copy of the default keymap and answers lookups on the result.
 * Overrides are judged one command at a time, so a bad one costs only that command its override.
 * Lookups treat an unknown command like one without chords.
 */
#include "editor/formats/keymap/resolved_keymap.h"

#include <algorithm>

namespace dad {
namespace {

using J = nlohmann::ordered_json;

// A single text becomes a list of one. An empty list is refused, so an override cannot leave a
// command without chords.
std::optional<ChordList> overrideChords(const J& value) {
  ChordList chords;
  if (value.is_string()) {
    chords.push_back(value.get<std::string>());
  } else if (value.is_array() && !value.empty()) {
    for (const auto& chord : value) {
      if (!chord.is_string()) return std::nullopt;
      chords.push_back(chord.get<std::string>());
    }
  } else {
    return std::nullopt;
  }
  bool allParse = std::all_of(chords.begin(), chords.end(), [](const std::string& c) { return parseChord(c); });
  if (!allParse) return std::nullopt;
  return chords;
}

}  // namespace

// Order counts, because the first chord is the primary one.
bool sameChords(const ChordList& a, const ChordList& b) { return a == b; }

Keymap resolveKeymap(const J& extras) {
  Keymap keymap = defaultKeymap();
  if (!extras.is_object()) return keymap;
  // Walks the known commands rather than the extras, so extras for unknown commands are ignored.
  for (const auto& id : keymapCommands()) {
    auto it = extras.find(keymapExtraKey(id));
    if (it == extras.end()) continue;
    if (auto chords = overrideChords(*it)) keymap.set(id, std::move(*chords));
  }
  return keymap;
}

ResolvedKeymap resolvedKeymap(const J& extras, KeyPlatform platform) { return {resolveKeymap(extras), platform}; }

bool ResolvedKeymap::matches(const KeyPress& press, std::string_view command) const {
  const ChordList* chords = bindings.find(std::string(command));
  return chords && std::any_of(chords->begin(), chords->end(),
                               [&](const std::string& chord) { return chordMatches(chord, press); });
}

std::string ResolvedKeymap::display(std::string_view command) const {
  const ChordList* chords = bindings.find(std::string(command));
  // The empty check guards front(), as commands such as layer.clip have no chords.
  return chords && !chords->empty() ? formatChord(chords->front(), platform) : std::string();
}

std::string ResolvedKeymap::accelerator(std::string_view command) const {
  const ChordList* chords = bindings.find(std::string(command));
  return chords && !chords->empty() ? chordToAccelerator(chords->front()) : std::string();
}

}  // namespace dad
