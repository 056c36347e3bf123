/*
 * Builds menu models from a MenuState and checks them as plain data, so no window is needed. Most
 * tests follow one path: set flags on a MenuState, pass it to buildMenuModel, then look entries up
 * by id with the helpers below. The model keeps text keys rather than finished text, so labels are
 * resolved through a UiText function and shortcut hints through a ResolvedKeymap. The structure
 * key is compared between models to tell a change of entries from a change of flags.
 */
#include "editor/state/window/app_menu_bar_rules.h"

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace dad {
namespace {

// Throws when the id is missing, so a test fails with the menu's name instead of dereferencing
// end(). The reference points into the model, which must outlive it.
const Menu& menuOf(const MenuModel& model, std::string_view id) {
  auto it = std::find_if(model.begin(), model.end(), [&](const Menu& m) { return m.id == id; });
  if (it == model.end()) throw std::runtime_error("no menu " + std::string(id));
  return *it;
}

// Searches every menu and returns the first match, which is enough because ids are unique across
// the whole model. Null means absent, and some tests expect exactly that; callers that dereference
// the result must name an id the model holds. The pointer dies with the model.
const MenuEntry* entryOf(const MenuModel& model, std::string_view id) {
  for (const auto& m : model)
    for (const auto& e : m.items)
      if (e.id == id) return &e;
  return nullptr;
}

std::vector<std::string> ids(const Menu& menu) {
  std::vector<std::string> out;
  for (const auto& e : menu.items) out.push_back(e.id);
  return out;
}

// Holds only a few texts on purpose: a key without one gives nullopt, which lets LabelsAndHints
// check the fallback.
UiText englishFew() {
  // Being static, the map outlives this call, so the returned lambda can use it without a capture.
  // std::less<> allows lookup by string_view without building a std::string.
  static const std::map<std::string, std::string, std::less<>> texts{
      {"menu.edit.flipLayerFrames", "Flip All Frames of This Layer"},
      {"menu.edit.flipAxis.h", "Horizontal"},
      {"menu.file.open", "Open…"},
  };
  return [](std::string_view key) -> std::optional<std::string> {
    auto it = texts.find(key);
    return it == texts.end() ? std::nullopt : std::optional(it->second);
  };
}

TEST(MenuModel, MenusInOrderWithTheirWidths) {
  const MenuModel model = buildMenuModel({}, false);
  std::vector<std::pair<std::string, int>> shape;
  for (const auto& m : model) shape.emplace_back(m.id, m.width);
  const std::vector<std::pair<std::string, int>> expected{
      {"app", 208}, {"file", 232}, {"edit", 208}, {"select", 208}, {"view", 200}, {"help", 208}};
  EXPECT_EQ(shape, expected);
  // englishFew has no text that yields this name, so it has to come from the title itself.
  EXPECT_EQ(menuText(model[0].title, englishFew()), "Dad Oderov");

  // insert().second is false for an id already seen, in this menu or an earlier one. A duplicate
  // would make entryOf return the wrong entry without notice.
  std::set<std::string> seen;
  for (const auto& m : model)
    for (const auto& e : m.items) EXPECT_TRUE(seen.insert(e.id).second) << "duplicate " << e.id;
}

TEST(MenuModel, TargetsFilterMenusAndEntries) {
  MenuState state;
  const MenuModel model = buildMenuModel(state, false);
  const MenuModel html = menusFor(model, MenuTarget::Html);
  const MenuModel native = menusFor(model, MenuTarget::Native);

  // Each target keeps five of the six menus. Html starts at "file", so "app" is the one it drops.
  EXPECT_EQ(html.size(), 5u);
  EXPECT_EQ(html.front().id, "file");
  EXPECT_EQ(native.size(), 5u);
  // These entries must survive in Html and vanish from Native; the next loop checks the reverse.
  // Quitting shows the split: file.quit for one target, app.quit for the other.
  for (const char* id :
       {"file.ioLabel", "file.sep5", "file.settings", "file.checkUpdates", "file.quit", "help.about"}) {
    EXPECT_NE(entryOf(html, id), nullptr) << id;
    EXPECT_EQ(entryOf(native, id), nullptr) << id;
  }
  for (const char* id : {"view.sep3", "view.fullscreen", "app.quit"}) {
    EXPECT_EQ(entryOf(html, id), nullptr) << id;
    EXPECT_NE(entryOf(native, id), nullptr) << id;
  }
  // Filtering keeps the order of what stays.
  const auto fileIds = ids(menuOf(html, "file"));
  EXPECT_EQ(fileIds.back(), "file.quit");
  EXPECT_EQ(html.back().id, "help");
  EXPECT_EQ(fileIds.front(), "file.newTab");
}

TEST(MenuModel, UndoEntriesFollowTheToggleMode) {
  MenuState state;
  state.canRedo = true;
  // Needs an Edit menu with at least three entries, since begin() + 3 is not checked.
  auto first3 = [](const MenuModel& model) {
    auto all = ids(menuOf(model, "edit"));
    return std::vector<std::string>(all.begin(), all.begin() + 3);
  };

  MenuModel plain = buildMenuModel(state, false);
  EXPECT_EQ(first3(plain), (std::vector<std::string>{"edit.undo", "edit.redo", "edit.sep1"}));
  // Only canRedo is set, so plain undo stays disabled here, while the same state enables it in
  // toggle mode.
  EXPECT_FALSE(entryOf(plain, "edit.undo")->enabled);
  EXPECT_EQ(entryOf(plain, "edit.undo")->label.keys.front(), "menu.edit.undo");

  // Toggle mode puts edit.stepBackward between undo and redo and gives undo and redo other label
  // keys, while their ids stay the same.
  state.undoToggleMode = true;
  MenuModel toggle = buildMenuModel(state, false);
  EXPECT_EQ(first3(toggle), (std::vector<std::string>{"edit.undo", "edit.stepBackward", "edit.redo"}));
  const MenuEntry& undo = *entryOf(toggle, "edit.undo");
  EXPECT_EQ(undo.label.keys.front(), "menu.edit.toggleLastState");
  EXPECT_TRUE(undo.enabled);  // redo alone is enough to toggle
  const MenuEntry& back = *entryOf(toggle, "edit.stepBackward");
  // Stepping back still needs canUndo, which is false in this state.
  EXPECT_FALSE(back.enabled);
  EXPECT_EQ(back.kbd, "Ctrl+Alt+Z");
  EXPECT_EQ(back.accelerator, "CmdOrCtrl+Alt+Z");
  // The second argument of buildMenuModel picks the shortcut notation: true gives the Mac symbols,
  // false the spelled-out Ctrl form.
  EXPECT_EQ(entryOf(buildMenuModel(state, true), "edit.stepBackward")->kbd, "⌥⌘Z");
  EXPECT_EQ(entryOf(toggle, "file.quit")->kbd, "Ctrl+Q");
  EXPECT_EQ(entryOf(buildMenuModel(state, true), "file.quit")->kbd, "⌘Q");
  EXPECT_EQ(entryOf(toggle, "edit.redo")->label.keys.front(), "menu.edit.stepForward");
  // The keys differ because edit.stepBackward exists in only one of the models.
  EXPECT_NE(menuStructureKey(plain), menuStructureKey(toggle));
}

TEST(MenuModel, VariantExportExistsOnlyWithVariants) {
  MenuState state;
  const MenuModel without = buildMenuModel(state, false);
  EXPECT_EQ(entryOf(without, "file.exportVariants"), nullptr);
  state.hasVariants = true;
  const MenuModel with = buildMenuModel(state, false);
  auto fileIds = ids(menuOf(with, "file"));
  auto png = std::find(fileIds.begin(), fileIds.end(), "file.exportPng");
  // ASSERT rather than EXPECT, because the next line dereferences past png and must not run if the
  // entry was not found.
  ASSERT_NE(png, fileIds.end());
  EXPECT_EQ(*(png + 1), "file.exportVariants");
  EXPECT_NE(menuStructureKey(without), menuStructureKey(with));
  // Flags that only enable or tick keep the structure.
  state.canUndo = state.showGrid = true;
  // "with" was built before canUndo and showGrid were set, so equal keys show that neither flag
  // reaches the key.
  EXPECT_EQ(menuStructureKey(with), menuStructureKey(buildMenuModel(state, false)));
}

TEST(MenuModel, StructureKeyListsMenusAndEntries) {
  // Menus are joined by "|" and entry ids by ",". A menu without entries still contributes its id
  // and colon, as "b:" does here.
  Menu a{"a", {}, 0, std::nullopt, {}};
  a.items.resize(2);
  a.items[0].id = "a.one";
  a.items[1].id = "a.two";
  Menu b{"b", {}, 0, std::nullopt, {}};
  EXPECT_EQ(menuStructureKey({a, b}), "a:a.one,a.two|b:");
}

TEST(MenuModel, FlagsEnableAndTickTheirEntries) {
  // The pointer to member lets one loop set a different flag of MenuState for each row.
  struct Case {
    const char* entry;
    bool MenuState::*flag;
  };
  const Case enabling[] = {
      {"edit.copy", &MenuState::canCopy},           {"edit.cut", &MenuState::hasSelection},
      {"edit.paste", &MenuState::canPaste},         {"edit.pasteImage", &MenuState::canPasteImage},
      {"edit.layerViaCopy", &MenuState::hasSelection}, {"edit.createSlice", &MenuState::hasSelection},
      {"edit.cropToSelection", &MenuState::hasSelection}, {"select.deselect", &MenuState::canDeselect},
      {"select.save", &MenuState::canSaveSelection}, {"file.repeatExport", &MenuState::canRepeatExport},
      {"view.zoomIn", &MenuState::canZoomIn},       {"view.zoomOut", &MenuState::canZoomOut},
      {"view.animPreview", &MenuState::canAnimate},
  };
  for (const auto& c : enabling) {
    // A fresh state for each row proves that this one flag is enough. The check before setting it
    // proves that the entry is not simply always enabled.
    MenuState state;
    EXPECT_FALSE(entryOf(buildMenuModel(state, false), c.entry)->enabled) << c.entry;
    state.*c.flag = true;
    EXPECT_TRUE(entryOf(buildMenuModel(state, false), c.entry)->enabled) << c.entry;
  }
  // Same scheme as above, but these flags drive checked instead of enabled.
  const Case ticking[] = {
      {"view.pixelGrid", &MenuState::showGrid},   {"view.isoGuide", &MenuState::showIsoGuide},
      {"view.isoSnap", &MenuState::isoSnap},      {"view.symmetry", &MenuState::symmetryOn},
      {"view.tileMode", &MenuState::tileOn},      {"view.onionSkin", &MenuState::showOnion},
      {"view.slices", &MenuState::showSlices},    {"view.colorUsage", &MenuState::colorUsageOn},
      {"view.focusMode", &MenuState::focusOn},    {"view.stageClear", &MenuState::stageClear},
  };
  for (const auto& c : ticking) {
    MenuState state;
    EXPECT_FALSE(entryOf(buildMenuModel(state, false), c.entry)->checked) << c.entry;
    state.*c.flag = true;
    EXPECT_TRUE(entryOf(buildMenuModel(state, false), c.entry)->checked) << c.entry;
  }
}

TEST(MenuModel, BaseGridNeedsABaseSize) {
  MenuState state;
  state.showBaseGrid = true;
  // Copied, not referenced: the model is a temporary that is gone after this statement.
  const MenuEntry unset = *entryOf(buildMenuModel(state, false), "view.baseGrid");
  // showBaseGrid is already true, yet without a base size the entry stays unticked and takes the
  // "unset" label.
  EXPECT_FALSE(unset.checked);
  EXPECT_EQ(unset.label.keys.front(), "menu.view.baseGridUnset");
  state.hasBaseSize = true;
  const MenuEntry set = *entryOf(buildMenuModel(state, false), "view.baseGrid");
  EXPECT_TRUE(set.checked);
  EXPECT_EQ(set.label.keys.front(), "menu.view.baseGrid");
}

TEST(MenuModel, UnderlayTickedOnlyWhenShownAndDisabledWhileNoneIsPlaced) {
  MenuState state;
  // Three states matter. Empty means no underlay: unticked and disabled. False means hidden:
  // unticked but enabled. True means ticked and enabled.
  for (std::optional<bool> visible : {std::optional<bool>(), std::optional<bool>(false), std::optional<bool>(true)}) {
    state.underlayVisible = visible;
    const MenuEntry e = *entryOf(buildMenuModel(state, false), "view.underlay");
    // Comparing an empty optional with true gives false, so the case without an underlay needs no
    // branch.
    EXPECT_EQ(e.checked, visible == true);
    EXPECT_EQ(e.enabled, visible.has_value());
  }
}

TEST(MenuModel, LabelsAndHints) {
  const MenuModel model = buildMenuModel({}, false);
  const UiText text = englishFew();
  // The label is put together from two texts, joined by a colon and a space.
  EXPECT_EQ(menuText(entryOf(model, "edit.flip.layerFrames.h")->label, text), "Flip All Frames of This Layer: Horizontal");
  EXPECT_EQ(menuText(entryOf(model, "file.open")->label, text), "Open…");
  EXPECT_EQ(menuText(entryOf(model, "file.save")->label, text), "menu.file.save");  // missing text shows the key
  EXPECT_EQ(menuText(entryOf(model, "edit.createSlice")->label, text), "slice.createFromSelection");

  const ResolvedKeymap defaults = resolvedKeymap(nlohmann::ordered_json::object(), KeyPlatform::Other);
  // The hint is taken from the keymap passed in, not from the model: the same model gives Ctrl+P
  // below once the keymap is rebound.
  EXPECT_EQ(menuHint(*entryOf(model, "file.open"), defaults), "Ctrl+O");
  EXPECT_EQ(menuHint(*entryOf(model, "edit.freeTransform"), defaults), "Ctrl+Shift+T");
  // A command without a chord gives an empty hint, not a placeholder.
  EXPECT_EQ(menuHint(*entryOf(model, "file.exportSpriteSheet"), defaults), "");
  EXPECT_EQ(menuHint(*entryOf(model, "file.exportPng"), defaults), "");
  const ResolvedKeymap rebound =
      resolvedKeymap(nlohmann::ordered_json{{"keymap.file.open", "Mod+P"}}, KeyPlatform::Other);
  EXPECT_EQ(menuHint(*entryOf(model, "file.open"), rebound), "Ctrl+P");
}

TEST(MenuModel, EveryEntryNamesAHandlerOrIsStructure) {
  // An exact count, so adding or removing an action name means updating this number.
  EXPECT_EQ(menuActionNames().size(), 78u);  // onQuit from the in-window File menu
  MenuState state;
  // Brings file.exportVariants into the model, so that the loop covers it too.
  state.hasVariants = true;
  for (const auto& m : buildMenuModel(state, false))
    for (const auto& e : m.items) {
      const bool runs = e.kind == MenuEntryKind::Item || e.kind == MenuEntryKind::Check;
      // Works both ways: items and checks must name an action, and entries of other kinds must
      // not.
      EXPECT_EQ(!e.action.empty(), runs) << e.id;
      if (e.kind == MenuEntryKind::Predefined) {
        EXPECT_FALSE(e.item.empty()) << e.id;
      }
    }
  EXPECT_TRUE(entryOf(buildMenuModel(state, false), "edit.clearCanvas")->danger);
}

}  // namespace
}  // namespace dad
