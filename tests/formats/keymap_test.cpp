/*
 * Checks the keymap from its built-in tables to what a user sees. Overrides live in a JSON object
 * under "keymap." plus the command id; resolving them over the defaults gives a keymap, which is
 * then matched, displayed, searched for conflicts or rebound. Capturing a press and choosing a
 * preset both yield changes to that JSON object, so the tests feed such changes back through
 * resolving to close the loop. Several expectations rest on the default chords and on the command
 * order, so a change to those tables shows up here too.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "editor/formats/keymap/keymap_conflicts.h"
#include "editor/formats/keymap/keymap_overrides.h"
#include "editor/formats/keymap/resolved_keymap.h"

namespace dad {
namespace keymap_test {

using J = nlohmann::ordered_json;

// Covers just Ctrl and Shift; a test that needs Alt sets the field on the result afterwards.
KeyPress press(std::string key, bool ctrl = false, bool shift = false) {
  KeyPress p{std::move(key)};
  p.ctrl = ctrl;
  p.shift = shift;
  return p;
}

// The id must be in the keymap, because the lookup result is dereferenced without a check. The
// list is returned by value, so it stays valid when the keymap passed in is a temporary, as with
// chordsOf(resolveKeymap(extras), "file.save").
ChordList chordsOf(const Keymap& keymap, const std::string& id) { return *keymap.find(id); }

TEST(KeymapTables, CommandsDefaultsGroupsAndPresetAgree) {
  const auto& ids = keymapCommands();
  ASSERT_EQ(ids.size(), 74u);
  EXPECT_EQ(ids.front(), "app.settings");
  EXPECT_EQ(ids.back(), "timeline.togglePlay");
  // Gives the index of an id in the command list, or the size of the list when the id is absent.
  // The checks below use it to pin neighbours in the order, which conflict lookup and overrides
  // also follow.
  auto pos = [&](std::string_view id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
  EXPECT_EQ(pos("edit.pasteImage"), pos("edit.paste") + 1);
  EXPECT_EQ(pos("view.pixelGrid"), pos("view.focusMode") + 2);
  EXPECT_EQ(pos("symmetry.toggle"), pos("tool.hand") + 1);

  for (const auto& [id, chords] : defaultKeymap()) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(keymapCommandLabels().contains(id));
    for (const auto& chord : chords) EXPECT_TRUE(parseChord(chord)) << chord;
    // The message dereferences the conflict, which works because the streamed part is evaluated
    // only when the check fails, and then there is a conflict to print.
    EXPECT_FALSE(keymapConflict(defaultKeymap(), id)) << *keymapConflict(defaultKeymap(), id);
  }
  EXPECT_EQ(chordsOf(defaultKeymap(), "view.pixelGrid"), ChordList{"Mod+\""});
  EXPECT_TRUE(chordsOf(defaultKeymap(), "layer.clip").empty());

  std::set<std::string> grouped;
  // insert reports false in second for an id that is already there, so a command listed twice, in
  // one group or in two, fails here.
  for (const auto& group : keymapGroups())
    for (auto id : group.commands) EXPECT_TRUE(grouped.insert(std::string(id)).second) << id;
  EXPECT_EQ(keymapGroups().size(), 11u);
  std::vector<std::string> ungrouped;
  for (const auto& id : ids)
    if (!grouped.count(id)) ungrouped.push_back(id);
  EXPECT_EQ(ungrouped, (std::vector<std::string>{"edit.pasteImage", "edit.layerViaCopy", "edit.layerViaCut",
                                                 "edit.newBrush"}));
  // ungrouped holds known commands that are in no group, so the sum comes out right only if the
  // groups name no unknown command: 70 grouped and 4 ungrouped make the 74.
  EXPECT_EQ(grouped.size() + ungrouped.size(), ids.size());

  for (auto id : springToolCommands) EXPECT_TRUE(defaultKeymap().contains(std::string(id))) << id;
  EXPECT_FALSE(isSpringToolCommand("tool.text"));

  Keymap aseprite = keymapPreset(KeymapPreset::Aseprite);
  std::vector<std::string> changed;
  // The preset is walked in its own order, so the list below pins the order of the changed
  // commands as well as which ones they are.
  for (const auto& [id, chords] : aseprite)
    if (chords != chordsOf(defaultKeymap(), id)) changed.push_back(id);
  EXPECT_EQ(changed, (std::vector<std::string>{"app.settings", "file.exportSpriteSheet", "edit.fillSelection",
                                               "tool.fill", "tool.slice", "tool.puppet", "layer.merge"}));
  EXPECT_EQ(chordsOf(aseprite, "edit.fillSelection"), (ChordList{"F", "Alt+Backspace"}));
  EXPECT_EQ(keymapPreset(KeymapPreset::Quv), defaultKeymap());
  EXPECT_EQ(*keymapCommandLabels().find("tool.shapeRect"), "tool.rect");
}

TEST(Keymap, OverridesReplaceTheDefaultOnlyWhenEveryChordParses) {
  struct Case {
    J stored;
    ChordList resolved;
  };
  // The default for file.save, expected wherever the stored value is refused. One bad entry
  // rejects the whole list: "Mod+S" beside "Ctrl+S" is not kept in part.
  const ChordList save{"Mod+S"};
  const Case cases[] = {
      {"Mod+E", {"Mod+E"}},
      {J::array({"Shift+Mod+S", "F12"}), {"Shift+Mod+S", "F12"}},
      {J::array({"Mod+S", "Ctrl+S"}), save},
      {J::array({"Mod+S", 5}), save},
      {J::array(), save},
      {"", save},
      {5, save},
      {nullptr, save},
      {J::object(), save},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    // The nested braces make a JSON object with one member, since the inner pair starts with a
    // string.
    J extras = {{"keymap.file.save", c.stored}};
    EXPECT_EQ(chordsOf(resolveKeymap(extras), "file.save"), c.resolved);
  }
  // An id that is not a command, and the bare prefix with no id, add nothing to the keymap.
  J unknown = {{"keymap.file.nothing", "Mod+Q"}, {"keymap.", "Mod+Q"}};
  EXPECT_EQ(resolveKeymap(unknown), defaultKeymap());
  // Extras that are not an object count as having no overrides.
  EXPECT_EQ(resolveKeymap(J::array()), defaultKeymap());
  // An override keeps the command's place in the keymap's order.
  EXPECT_EQ(resolveKeymap(J{{"keymap.tool.pen", "P"}}).keys(), keymapCommands());
}

TEST(Keymap, ResolvedKeymapMatchesAndShowsPrimaryChords) {
  // Mod+U comes first and is therefore the primary chord that display shows, while Mod+Z stays on
  // as a second chord that still matches.
  J extras = {{"keymap.edit.undo", J::array({"Mod+U", "Mod+Z"})}};
  ResolvedKeymap mac = resolvedKeymap(extras, KeyPlatform::Mac);
  ResolvedKeymap other = resolvedKeymap(extras, KeyPlatform::Other);
  EXPECT_TRUE(other.matches(press("y", true), "edit.redo"));
  EXPECT_TRUE(other.matches(press("z", true), "edit.undo"));
  // The default redo chord that display shows below is Z with Shift and Mod. Shift counts for
  // letters, so a plain Ctrl+Z must not reach redo.
  EXPECT_FALSE(other.matches(press("z", true), "edit.redo"));
  EXPECT_FALSE(other.matches(press("z", true), "no.such"));
  EXPECT_EQ(mac.display("edit.redo"), "⇧⌘Z");
  EXPECT_EQ(other.display("edit.undo"), "Ctrl+U");
  EXPECT_EQ(other.accelerator("file.saveAs"), "CmdOrCtrl+Shift+S");
  // A command with no chords shows as empty text, in the display and in the accelerator alike.
  EXPECT_EQ(other.display("layer.clip"), "");
  EXPECT_EQ(other.accelerator("layer.clip"), "");
}

TEST(Keymap, CapturingRebindsAndDropsOverridesEqualToTheDefault) {
  struct Case {
    const char* command;
    KeyPress press;
    CaptureOutcome outcome;
    std::optional<J> stored;  // the override written; none removes it
  };
  // The expected lists fit a captured chord that takes the first slot while later chords stay: F3
  // for timeline.prevFrame keeps F1 behind it. A result equal to the default is stored as no
  // value, as when file.open gets Mod+O again.
  const Case cases[] = {
      {"file.newTab", press("n", true), CaptureOutcome::Rebound, J::array({"Mod+N"})},
      {"edit.redo", press("y", true), CaptureOutcome::Rebound, J::array({"Mod+Y"})},
      {"edit.redo", press("Z", true, true), CaptureOutcome::Rebound, std::nullopt},
      {"file.open", press("o", true), CaptureOutcome::Rebound, std::nullopt},
      {"layer.clip", press("k", true), CaptureOutcome::Rebound, J::array({"Mod+K"})},
      {"timeline.prevFrame", press("F3"), CaptureOutcome::Rebound, J::array({"F3", "F1"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.press.key);
    CaptureStep step = captureKeyPress(defaultKeymap(), c.command, c.press);
    ASSERT_EQ(step.outcome, c.outcome);
    // A rebind carries a change even when nothing is to be stored; the change then has a key and
    // no value, which means removing that key. The ASSERT guards the dereferences that follow.
    ASSERT_TRUE(step.change);
    EXPECT_EQ(step.change->key, "keymap." + std::string(c.command));
    EXPECT_EQ(step.change->value, c.stored);
  }

  KeyPress altQ = press("q");
  altQ.alt = true;
  // None of these presses can be a chord, so capturing goes on and nothing is changed. Escape,
  // below, ends it instead, also without a change.
  for (const KeyPress& ignored : {altQ, press("Tab"), press("Shift", false, true)}) {
    CaptureStep step = captureKeyPress(defaultKeymap(), "file.save", ignored);
    EXPECT_EQ(step.outcome, CaptureOutcome::Capturing) << ignored.key;
    EXPECT_FALSE(step.change);
  }
  CaptureStep escape = captureKeyPress(defaultKeymap(), "file.save", press("Escape"));
  EXPECT_EQ(escape.outcome, CaptureOutcome::Stopped);
  EXPECT_FALSE(escape.change);

  // Against an override in force: taking back the old primary chord restores the defaults.
  Keymap current = resolveKeymap(J{{"keymap.file.newTab", J::array({"Mod+K", "Mod+T", "Mod+N"})}});
  // Mod+T moves into the first slot in place of Mod+K, and the Mod+T further back goes, which
  // leaves Mod+T and Mod+N. That is the default list, so no value is stored.
  CaptureStep back = captureKeyPress(current, "file.newTab", press("t", true));
  ASSERT_TRUE(back.change);
  EXPECT_FALSE(back.change->value);
}

TEST(Keymap, PresetsSetOnlyWhatDiffersFromTheDefaults) {
  J extras = {{"keymap.file.save", "Mod+Q"}, {"panel.width", 3}};
  ExtrasPatch aseprite = keymapPresetPatch(KeymapPreset::Aseprite);
  // The patch has an entry for each command, not just for those that differ: 7 set a value and 67
  // remove one. The removals are what clear an earlier override such as the one on file.save.
  ASSERT_EQ(aseprite.size(), 74u);
  EXPECT_EQ(std::count_if(aseprite.begin(), aseprite.end(), [](const ExtraChange& c) { return c.value; }), 7);
  applyExtrasPatch(extras, aseprite);
  EXPECT_EQ(resolveKeymap(extras), keymapPreset(KeymapPreset::Aseprite));
  EXPECT_EQ(extras["keymap.layer.merge"], J::array({"Shift+Mod+E"}));
  EXPECT_FALSE(extras.contains("keymap.file.save"));

  applyExtrasPatch(extras, keymapPresetPatch(KeymapPreset::Quv));
  // Choosing the default preset removes the keymap keys again, and panel.width, which belongs to
  // something else, survives both patches.
  EXPECT_EQ(extras, (J{{"panel.width", 3}}));
}

TEST(Keymap, ConflictsAliasesAndTheFunctionKeyNote) {
  // tool.pen has Mod+S as its second chord, so these cases also show that a conflict is found
  // through any chord of a command and not just through the primary one.
  Keymap keymap = resolveKeymap(J{{"keymap.tool.pen", J::array({"B", "Mod+S"})},
                                  {"keymap.tool.eraser", "Mod+S"},
                                  {"keymap.file.newTab", J::array({"Mod+T", "Mod+N", "Shift+Mod+N"})}});
  EXPECT_EQ(keymapConflict(keymap, "file.save"), "tool.pen");  // the first in keymap order
  EXPECT_EQ(keymapConflict(keymap, "tool.eraser"), "file.save");
  EXPECT_EQ(keymapConflict(keymap, "layer.new"), "file.newTab");
  EXPECT_FALSE(keymapConflict(keymap, "file.open"));
  // A command without chords has nothing to clash with.
  EXPECT_FALSE(keymapConflict(keymap, "layer.clip"));

  // The aliases are the chords after the first, so Mod+T is left out here and file.save, with its
  // single chord, gives empty text.
  EXPECT_EQ(keymapAliasesText(keymap, "file.newTab", KeyPlatform::Other), "Ctrl+N / Ctrl+Shift+N");
  EXPECT_EQ(keymapAliasesText(keymap, "file.newTab", KeyPlatform::Mac), "⌘N / ⇧⌘N");
  EXPECT_EQ(keymapAliasesText(keymap, "file.save", KeyPlatform::Other), "");

  EXPECT_TRUE(showsFunctionKeyNote(defaultKeymap(), KeyPlatform::Mac));
  EXPECT_FALSE(showsFunctionKeyNote(defaultKeymap(), KeyPlatform::Other));
  // "F" alone is the letter: without F1 and F2 no note.
  Keymap noFunctionKeys = resolveKeymap(J{{"keymap.timeline.prevFrame", "ArrowLeft"},
                                          {"keymap.timeline.nextFrame", "ArrowRight"}});
  EXPECT_FALSE(showsFunctionKeyNote(noFunctionKeys, KeyPlatform::Mac));
}

}  // namespace keymap_test
}  // namespace dad
