#pragma once
// What widget tests build views over: an editing state on an in-memory store and a
// hand-driven clock, a string table that answers each key with the key itself, the
// default keymap's shortcut texts, an icon source of empty icons, and lookups of
// widgets by accessible name.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QApplication>
#include <QList>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "editor/formats/keymap/resolved_keymap.h"
#include "editor/state/editing_state.h"
#include "editor/state/tools/tool_rail_rules.h"
#include "editor/strings/ui_text.h"
#include "editor/ui/icon_source.h"
#include "tests/state/manual_scheduler.h"

namespace dad::test {

inline UiText keyText() {
  return [](std::string_view key) -> std::optional<std::string> { return std::string(key); };
}

inline ShortcutText defaultShortcuts() {
  auto keymap = std::make_shared<ResolvedKeymap>(resolvedKeymap(nlohmann::ordered_json::object(), KeyPlatform::Other));
  return [keymap](std::string_view command) { return keymap->display(command); };
}

inline IconSource emptyIcons() {
  return [](std::string_view, const IconStyle&) { return QIcon(); };
}

struct UiFixture {
  MemoryKeyValueStore store;
  ManualScheduler clock;
  std::unique_ptr<EditingState> state;

  UiFixture() {
    state = std::make_unique<EditingState>(
        EditingStateArgs{}, EditingEnvironment{store, [](std::string_view) { return Json(); }, clock.scheduler(), keyText()});
  }
  EditingState& s() { return *state; }
};

// The one visible widget of the type under `root` with the accessible name, or null.
template <class W = QWidget>
W* findByName(const QWidget* root, const QString& name) {
  W* found = nullptr;
  for (W* widget : root->findChildren<W*>())
    if (widget->accessibleName() == name && widget->isVisibleTo(root->window())) {
      if (found) return nullptr;  // ambiguous
      found = widget;
    }
  return found;
}

// A shown top-level window of the given size for views to live in.
inline std::unique_ptr<QWidget> shownWindow(int width = 640, int height = 480) {
  auto window = std::make_unique<QWidget>();
  window->resize(width, height);
  window->show();
  window->activateWindow();
  QApplication::processEvents();
  return window;
}

}  // namespace dad::test
