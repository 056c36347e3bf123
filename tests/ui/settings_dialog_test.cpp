/*
 * Checks the settings dialog inside a whole window: opening and closing it, rows that write
 * settings at once, the shortcut page and the page for agent programs. The fixture puts its own
 * answers in front of the host's commands, records the dialog's calls and holds back status
 * replies until a test sends them. A test calls start() and then open(), turns to a page, and
 * works the widgets by accessible name, which holds the language code and the text key. Delays run
 * on a clock the tests advance by hand, so saving, copy marks and status probes need no real
 * waiting.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/state/tools/tool_ids.h"
#include "editor/ui/key_filter.h"
#include "editor/ui/scrim_dialog.h"
#include "tests/ui/window_fixture.h"

namespace dad::test {
namespace settings_dialog_test {

// The window over a shell whose MCP server listens on `port` and whose agent programs
// answer `agent_status` when the test says so.
struct SettingsDialogFixture : WindowFixture {
  // Read anew on each endpoint call. With 20514 the reply says it is the default port; a test that
  // wants the fallback changes this before start().
  int port = 20514;
  std::vector<std::pair<std::string, Json>> invoked;  // commands of the dialog, with their arguments
  // Replies not yet given. Holding them lets a test look at the page before and after the status
  // arrives.
  std::vector<std::function<void(CommandReply)>> pendingStatus;
  // Empty means that the install succeeds; a text makes it fail with that message.
  std::optional<std::string> installFailure;

  void SetUp() override {
    adjustHost = [this](HostServices& host) {
      // A copy of the host's own function, taken before it is replaced below. Calling host.invoke
      // from the new one would call itself without end.
      auto inner = host.invoke;
      host.invoke = [this, inner](std::string_view name, const Json& args) {
        // Only the dialog's own commands are recorded; the others go on to the host's function and
        // do not show up in calls().
        if (name == "mcp_endpoint" || name == "open_deeplink" || name == "install_mcpb")
          invoked.emplace_back(name, args);
        if (name == "mcp_endpoint")
          return CommandReply::success(Json{{"defaultPort", port == 20514},
                                            {"dev", false},
                                            {"port", port},
                                            {"url", "http://127.0.0.1:" + std::to_string(port) + "/mcp"}});
        if (name == "open_deeplink") return CommandReply::success();
        if (name == "install_mcpb")
          return installFailure ? CommandReply::failure(*installFailure) : CommandReply::success();
        return inner(name, args);
      };
      // Nothing is passed on from here: each command is recorded, but only the callback of
      // agent_status is kept, so other delayed commands get no answer.
      host.invokeLater = [this](std::string_view name, Json args, std::function<void(CommandReply)> done) {
        invoked.emplace_back(name, args);
        if (name == "agent_status") pendingStatus.push_back(std::move(done));
      };
    };
  }

  // The window with the program's key filter, which owns the window's keys.
  void start() {
    WindowFixture::start();
    // Installed on the application, so it sees a key before the widget it was sent to. It asks the
    // frame for context and keymap through callbacks, which lets a changed binding work without a
    // new filter.
    qApp->installEventFilter(new KeyFilter(
        frame.get(),
        {[this] { return frame->keyContext(); }, [this]() -> const ResolvedKeymap& { return frame->keymap(); },
         [this](const KeyOutcome& outcome) { frame->runKey(outcome); }},
        frame.get()));
  }
  // Finds the dialog by its English name and only while visible, so it gives null after closing
  // and also after a change of language.
  ScrimDialog* dialog() {
    for (auto* d : frame->findChildren<ScrimDialog*>())
      if (d->isVisible() && d->box()->accessibleName() == "en:settings.title") return d;
    return nullptr;
  }
  void open() {
    QTest::keyClick(frame.get(), Qt::Key_Comma, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(dialog());
  }
  template <class W>
  W* in(const std::string& name) {
    // Unlike named(), a missing widget is recorded as a failure. Tests that expect a widget to be
    // absent call named() directly.
    W* w = named<W>(frame.get(), name);
    EXPECT_TRUE(w) << name;
    return w;
  }
  void page(const std::string& label) { click("en:" + label); }
  void type(const std::string& field, const QString& text, bool enter = false) {
    auto* edit = in<QLineEdit>(field);
    edit->setFocus();
    edit->selectAll();
    // Typing an empty text sends no key at all, so the selected content is removed with Backspace.
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    if (enter) QTest::keyClick(edit, Qt::Key_Return);
    settle();
  }
  void choose(const std::string& select, const QString& value) {
    auto* box = in<QComboBox>(select);
    // Items are found by their stored value, not by the text shown, so the lookup works in any
    // language.
    const int index = box->findData(value);
    ASSERT_GE(index, 0) << value.toStdString();
    box->setCurrentIndex(index);
    // Setting the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so it is emitted by hand.
    Q_EMIT box->activated(index);
    settle();
  }
  void press(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    // The key goes where a real one would, to the focused widget, and to the window when nothing
    // has focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame.get();
    QTest::keyClick(target, key, mods);
    settle();
  }
  Json setting(const char* key) { return settings->get(key); }
  bool shownLabel(const QString& text) {
    for (auto* label : frame->findChildren<QLabel*>())
      if (label->isVisible() && label->text() == text) return true;
    return false;
  }
  const Json& extras() { return settings->state().extras; }
  int calls(std::string_view name) {
    return static_cast<int>(std::count_if(invoked.begin(), invoked.end(), [&](const auto& c) { return c.first == name; }));
  }
};

TEST_F(SettingsDialogFixture, ItsKeyOpensItOnDisplayWithCloseFocusedAndEscapeOrTheBackdropCloseIt) {
  start();
  open();
  EXPECT_TRUE(frame->promptOpen());
  EXPECT_TRUE(in<QPushButton>("en:settings.catDisplay")->isChecked());
  // Focus starts on the close button, so a key pressed right after opening does not alter a
  // setting.
  EXPECT_EQ(QApplication::focusWidget(), in<QPushButton>("en:tab.close"));
  EXPECT_TRUE(shownLabel("Dad Oderov v0.19.0"));
  EXPECT_TRUE(in<QPushButton>("en:settings.resetCategory"));
  page("settings.catColor");
  EXPECT_TRUE(in<QComboBox>("en:settings.pickerMode"));

  press(Qt::Key_Escape);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(frame->promptOpen());

  frame->menuActions().run("onOpenSettings");
  settle();
  ASSERT_TRUE(dialog());
  // (3, 3) is in the scrim's corner, outside the box.
  QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(3, 3));
  settle();
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(SettingsDialogFixture, DisplayRowsWriteAtOnceAndTheWindowFollows) {
  start();
  open();
  // Taken before the change, so the dark theme is only required to be darker, not to have a
  // certain colour.
  const QColor lightWindow = QApplication::palette().color(QPalette::Window);
  choose("en:settings.theme", "dark");
  EXPECT_EQ(setting("appearance.theme"), "dark");
  EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), lightWindow.lightness());

  // Raw number text: clamped, an emptied field reads as 0 or the minimum, letters ignored.
  type("en:settings.onionBefore", "9");
  // 9 is above the row's maximum, and both the setting and the field end at 4.
  EXPECT_EQ(setting("onion.before"), 4);
  EXPECT_EQ(in<QLineEdit>("en:settings.onionBefore")->text(), "4");
  type("en:settings.onionBefore", "");
  EXPECT_EQ(setting("onion.before"), 0);
  type("en:settings.newWidth", "");
  EXPECT_EQ(setting("doc.newWidth"), 1);
  type("en:settings.newWidth", "48");
  // The letters are refused even though the whole number is selected, so they do not replace it
  // and 48 stays.
  type("en:settings.newWidth", "ab");
  EXPECT_EQ(setting("doc.newWidth"), 48);
  EXPECT_EQ(in<QLineEdit>("en:settings.newWidth")->text(), "48");

  // Colour rows take six or eight hex digits, with or without "#".
  type("en:settings.onionPrevColor", "abc", true);
  EXPECT_EQ(setting("onion.prevColor"), "#3f589652");
  EXPECT_EQ(in<QLineEdit>("en:settings.onionPrevColor")->text(), "#3f589652");
  // Stored in one form whatever was typed: lower case and with the "#" in front.
  type("en:settings.onionPrevColor", "A1B2C3", true);
  EXPECT_EQ(setting("onion.prevColor"), "#a1b2c3");

  // Leaving the default colour writes the theme's colour and opens the field.
  auto* grid = in<QLineEdit>("en:settings.gridColor");
  // While the colour is "auto" there is nothing to edit, so the field is disabled.
  EXPECT_FALSE(grid->isEnabled());
  in<QCheckBox>("en:settings.gridColor: en:settings.colorAuto")->click();
  settle();
  EXPECT_EQ(setting("grid.color"), "#14141a24");
  EXPECT_TRUE(grid->isEnabled());

  // Settings change in memory at once but reach the file after a delay, so the clock has to move
  // before the file is read.
  clock.advance(500);
  EXPECT_NE(readFile(settingsFile()).find("\"onion.prevColor\": \"#a1b2c3\""), std::string::npos);

  click("en:settings.resetCategory");
  EXPECT_EQ(setting("appearance.theme"), "system");
  EXPECT_EQ(setting("grid.color"), "auto");
  EXPECT_EQ(setting("doc.newWidth"), 32);
}

TEST_F(SettingsDialogFixture, EscapeInAColourFieldClosesTheDialogAndDropsTheEntry) {
  start();
  open();
  auto* field = in<QLineEdit>("en:settings.onionNextColor");
  field->setFocus();
  field->selectAll();
  // No Return follows, so the entry is still a draft. Escape must drop it instead of committing it
  // as the field loses focus.
  QTest::keyClicks(field, "112233");
  press(Qt::Key_Escape);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(setting("onion.nextColor"), "#d6584e52");
}

TEST_F(SettingsDialogFixture, TheLanguageRowRebuildsThePagesInTheNewLanguage) {
  start();
  open();
  choose("en:settings.language", "ja");
  EXPECT_EQ(setting("ui.language"), "ja");
  // Names now begin with "ja:", and the rebuilt pages must still be on the one that was open.
  EXPECT_TRUE(named<QPushButton>(frame.get(), "ja:settings.catDisplay"));
  EXPECT_TRUE(named<QPushButton>(frame.get(), "ja:settings.catDisplay")->isChecked());
  EXPECT_EQ(dialog(), nullptr);  // its name is Japanese now
  EXPECT_TRUE(frame->promptOpen());
}

TEST_F(SettingsDialogFixture, IsometricSwitchesAreTheWindowsOwn) {
  start();
  open();
  page("settings.catIso");
  auto* guide = in<QCheckBox>("en:settings.isoGuideShow");
  EXPECT_FALSE(guide->isChecked());
  guide->click();
  settle();
  // The switch must change the window's own view state, not just a value kept by the dialog.
  EXPECT_TRUE(frame->view().showIsoGuide);
  in<QCheckBox>("en:menu.view.isoSnap")->click();
  settle();
  EXPECT_TRUE(frame->view().isoSnap);
  // Written without Return, and the space between the numbers is kept.
  type("en:settings.isoLinePattern", "2 1");
  EXPECT_EQ(setting("iso.snap.pattern"), "2 1");
}

struct ShortcutsFixture : SettingsDialogFixture {
  // The accessible name stays the same while the button's text changes between the key and the
  // capture hint, so the button can be found in either state.
  const std::string penButton = "en:settings.keymap.rebindAria(en:tool.pen)";
  QPushButton* pen() { return in<QPushButton>(penButton); }
  void openShortcuts() {
    start();
    open();
    page("settings.catKeymap");
  }
};

TEST_F(ShortcutsFixture, CaptureTakesEveryKeyIgnoresAltAndEscapeEndsItWithoutClosing) {
  openShortcuts();
  EXPECT_EQ(pen()->text(), "B");
  pen()->click();
  settle();
  EXPECT_EQ(pen()->text(), "en:settings.keymap.capturing");
  // Neither a combination with Alt nor a modifier on its own ends the capture; it goes on waiting
  // for a usable key.
  press(Qt::Key_P, Qt::AltModifier);
  press(Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(pen()->text(), "en:settings.keymap.capturing");
  // The first Escape belongs to the capture, so the dialog stays open and no override is written.
  press(Qt::Key_Escape);
  ASSERT_TRUE(dialog());
  EXPECT_EQ(pen()->text(), "B");
  EXPECT_FALSE(extras().contains("keymap.tool.pen"));

  // A tool key while capturing is the new binding, not a tool switch.
  frame->switchTool(ToolId::Eraser);
  pen()->click();
  press(Qt::Key_Q);
  EXPECT_EQ(extras()["keymap.tool.pen"], Json::array({"Q"}));
  EXPECT_EQ(frame->editing().currentTool(), ToolId::Eraser);
  EXPECT_EQ(pen()->text(), "Q");

  // The new key works in the window as soon as the dialog closes.
  click("en:tab.close");
  // Sent to the window, so it runs through the key filter and the changed keymap.
  QTest::keyClick(frame.get(), Qt::Key_Q);
  settle();
  EXPECT_EQ(frame->editing().currentTool(), ToolId::Pen);
}

TEST_F(ShortcutsFixture, RebindingToTheDefaultRemovesTheOverrideAndConflictsAreNamed) {
  openShortcuts();
  pen()->click();
  // E already belongs to the eraser. The binding is stored all the same, and the page names the
  // tool it clashes with.
  press(Qt::Key_E);
  EXPECT_EQ(extras()["keymap.tool.pen"], Json::array({"E"}));
  EXPECT_TRUE(shownLabel("en:settings.keymap.conflict(en:tool.eraser)"));
  pen()->click();
  press(Qt::Key_B);
  // B is the pen's default, so the override is removed rather than stored as ["B"].
  EXPECT_FALSE(extras().contains("keymap.tool.pen"));
}

TEST_F(ShortcutsFixture, PresetsAskFirstAndResetRemovesEveryOverride) {
  openShortcuts();
  click("en:settings.keymap.presetAseprite");
  // The confirmation is a second dialog over the settings; dialog() does not return it because its
  // name differs.
  ScrimDialog* confirm = nullptr;
  for (auto* d : frame->findChildren<ScrimDialog*>())
    if (d->isVisible() && d->box()->accessibleName() == "en:settings.keymap.preset") confirm = d;
  ASSERT_TRUE(confirm);
  EXPECT_EQ(QApplication::focusWidget(), in<QPushButton>("en:settings.keymap.presetApply"));
  press(Qt::Key_Escape);  // only the confirmation goes
  ASSERT_TRUE(dialog());
  EXPECT_EQ(named<QPushButton>(frame.get(), "en:settings.keymap.presetApply"), nullptr);
  EXPECT_TRUE(extras().empty());

  click("en:settings.keymap.presetAseprite");
  click("en:settings.keymap.presetApply");
  ASSERT_TRUE(dialog());
  EXPECT_FALSE(extras().empty());
  // Resetting must clear overrides the page has no row for, not only those it lists.
  settings->setExtras({{"keymap.edit.pasteImage", Json("Mod+J")}});  // not on the page

  click("en:settings.resetCategory");
  EXPECT_TRUE(extras().empty());
}

TEST_F(SettingsDialogFixture, TheAgentPageShowsTheServerOnItsFallbackPortAndCopiesWithOneMark) {
  // Set before start(), so the endpoint reply already says it is not the default port when the
  // page asks.
  port = 20515;
  start();
  open();
  page("settings.catAgent");
  EXPECT_EQ(calls("mcp_endpoint"), 1);
  EXPECT_TRUE(shownLabel("en:dialog.agent.portFallback(20515)"));
  EXPECT_FALSE(shownLabel("en:dialog.agent.serverDown"));
  EXPECT_EQ(dialog()->findChild<QLabel*>("connStatus")->text(), "en:settings.connRunning");
  EXPECT_TRUE(shownLabel("http://127.0.0.1:20515/mcp"));
  EXPECT_TRUE(shownLabel("claude mcp add --scope user --transport http dadoderov http://127.0.0.1:20515/mcp"));

  // The example buttons are numbered from zero while their texts count from one, so copy-ex2
  // copies ex3.
  auto* ex3 = dialog()->findChild<QPushButton*>("copy-ex2");
  auto* url = dialog()->findChild<QPushButton*>("copy-url");
  ASSERT_TRUE(ex3 && url);
  ex3->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "en:settings.agent.ex3");
  EXPECT_EQ(ex3->text(), "en:dialog.agent.copied");
  clock.advance(1000);
  url->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://127.0.0.1:20515/mcp");
  // 1500 ms after the first copy its mark is gone, while the second, 500 ms old, still shows. The
  // first copy's timer must not clear the second's mark; that goes only after another 1000 ms.
  clock.advance(500);
  EXPECT_EQ(ex3->text(), "en:dialog.agent.copy");
  EXPECT_EQ(url->text(), "en:dialog.agent.copied");
  clock.advance(1000);
  EXPECT_EQ(url->text(), "en:dialog.agent.copy");

  dialog()->findChild<QPushButton*>("VS Code")->click();
  ASSERT_EQ(invoked.back().first, "open_deeplink");
  // The server's entry is JSON, percent-encoded as a whole so that its quotes, colons and slashes
  // do not break the link.
  EXPECT_EQ(invoked.back().second["url"],
            "vscode:mcp/install?%7B%22name%22%3A%22dadoderov%22%2C%22type%22%3A%22http%22%2C%22url%22%3A%22http%3A%2F%2F"
            "127.0.0.1%3A20515%2Fmcp%22%7D");

  installFailure = "bundled extension not found at /x.mcpb";
  auto* desktop = dialog()->findChild<QPushButton*>("Claude Desktop");
  desktop->click();
  auto* failure = dialog()->findChild<QLabel*>("installFailure");
  EXPECT_TRUE(failure->isVisible());
  EXPECT_EQ(failure->text(), "en:dialog.agent.mcpbFailed(bundled extension not found at /x.mcpb)");
  // A later success must hide the earlier message, which stays in the same label.
  installFailure.reset();
  desktop->click();
  EXPECT_FALSE(failure->isVisible());
}

TEST_F(SettingsDialogFixture, TheAgentSwitchGatesThePathFieldsAndTheDebouncedProbe) {
  start();
  open();
  page("settings.catAgent");
  auto* path = in<QLineEdit>("Claude Code en:settings.agent.pathLabel");
  EXPECT_FALSE(path->isEnabled());
  // The engine's icon dims with its name: its middle is painted fainter while off.
  auto* mark = dialog()->findChild<QLabel*>("mark-claude");
  ASSERT_TRUE(mark);
  // Paints the label anew on each call, so the same pixel can be compared before and after the
  // switch.
  const auto middle = [mark] { return mark->grab().toImage().pixelColor(3, 8); };
  const QColor off = middle();
  // Far longer than the probe's delay, to show that none is waiting while the agent is off.
  clock.advance(2000);
  EXPECT_EQ(calls("agent_status"), 0);

  in<QCheckBox>("en:settings.agent.enable")->click();
  settle();
  EXPECT_EQ(setting("agent.enabled"), true);
  EXPECT_TRUE(path->isEnabled());
  EXPECT_EQ(middle(), QColor(0xd9, 0x77, 0x57));
  EXPECT_NE(off, middle());
  const std::size_t asked = pendingStatus.size();  // the agent panel asks for its own status
  clock.advance(600);
  // Exactly one more request after the delay, counted from the baseline because others may ask as
  // well.
  ASSERT_EQ(pendingStatus.size(), asked + 1);
  // Answers the latest request. One program is found and logged in, the other is null in both
  // parts and must read as not found.
  pendingStatus.back()(CommandReply::success(
      Json{{"claude", Json{{"auth", Json{{"loggedIn", true}}}, {"cli", Json{{"path", "/c"}, {"version", "2.1.328"}}}}},
           {"codex", Json{{"auth", nullptr}, {"cli", nullptr}}}}));
  settle();
  auto* claude = dialog()->findChild<QLabel*>("status-claude");
  auto* codex = dialog()->findChild<QLabel*>("status-codex");
  EXPECT_EQ(claude->text(), "en:settings.agent.cliDetected(2.1.328) · en:settings.agent.cliLoggedIn");
  EXPECT_EQ(codex->text(), "en:settings.agent.cliNotFound");

  path->setFocus();
  QTest::keyClicks(path, "/opt/c ");
  settle();
  // The path is stored as typed, trailing space included, and the probe below gets the same text.
  EXPECT_EQ(setting("agent.cliPath"), "/opt/c ");
  clock.advance(600);
  // At least one more and not exactly one, since the window's other parts may also ask when the
  // path changes.
  ASSERT_GE(pendingStatus.size(), asked + 2);
  EXPECT_EQ(invoked.back().second, Json({{"cliPathOverride", "/opt/c "}}));
}

TEST_F(SettingsDialogFixture, OutsideTheShellThereIsNoStatusRowAndNoDesktopInstall) {
  shell.shell = false;
  // Cleared after SetUp has filled it and before start(), so the window runs without the fixture's
  // prepared answers.
  adjustHost = {};
  start();
  open();
  page("settings.catAgent");
  EXPECT_EQ(dialog()->findChild<QLabel*>("connStatus"), nullptr);
  // The button is still on the page but disabled, while the status label is not created at all.
  EXPECT_FALSE(dialog()->findChild<QPushButton*>("Claude Desktop")->isEnabled());
}

}  // namespace settings_dialog_test
}  // namespace dad::test
