// The agent panel's views over its state: the availability screens, the ready view
// with its transcript, attachments and input row, driven by the replaying backend on
// the manual clock.

#include "editor/ui/agent_panel.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include "editor/ui/agent_transcript.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

using test::findByName;

// Runs the agent panel on a replayed backend and a clock that moves when a test advances it, so
// delays can be checked to the millisecond. start wraps the replay to log agent_status calls,
// builds the state on it and the panel on the state, with the settings map behind the panel's
// hooks. Texts show as bare keys with arguments after colons, as in "agent.pathFolder:/". Tests
// act by mouse, keys or panel calls, then advance the clock and process events before they look.
// Those that need stored paths or a certain report set settings and statusAnswer before start.
std::string keyArgs(std::string_view key, const std::vector<std::string>& args) {
  std::string out(key);
  for (const auto& a : args) out += ":" + a;
  return out;
}

struct AgentPanelTest : ::testing::Test {
  std::unique_ptr<QWidget> window = test::shownWindow(360, 640);
  // Declared before state and so destroyed after it: the backend inside the state schedules on
  // this clock.
  test::ManualScheduler clock;
  std::vector<std::string> statusCalls;
  std::optional<Json> statusAnswer;  // in place of the replay's report
  // std::less<> lets find take the hook's string_view without building a string first.
  std::map<std::string, std::string, std::less<>> settings;
  std::unique_ptr<AgentPanelState> state;
  // Belongs to window as its child. A test that calls start twice has to delete the first panel
  // itself.
  AgentPanel* panel = nullptr;
  QTemporaryDir dir;

  void start(const char* mock = "ok") {
    AgentBackend replay = mockAgentBackend(clock.scheduler(), mock);
    // A copy, so that everything except call stays the replay's. The lambda below holds replay by
    // value and can pass calls on without reaching itself.
    AgentBackend counted = replay;
    counted.call = [this, replay](const HostCall& c, AgentReply reply) {
      if (c.command == "agent_status") statusCalls.push_back(c.args.dump());
      // The call is already logged at this point, so statusCalls counts canned answers too. These
      // are given at once, without waiting for the clock.
      if (c.command == "agent_status" && statusAnswer) return reply(CommandReply::success(*statusAnswer));
      replay.call(c, std::move(reply));
    };
    state = std::make_unique<AgentPanelState>(counted, [](std::string_view) {});
    AgentPanelHooks hooks;
    hooks.readSetting = [this](std::string_view key) {
      // A setting that was never stored reads as an empty string.
      auto it = settings.find(key);
      return it != settings.end() ? it->second : std::string();
    };
    // As the window does: a stored path reaches the state's inputs.
    hooks.writeSetting = [this](std::string_view key, const std::string& value) {
      // The path under agent.cliPath goes to cliPath, and one under another key to codexPath.
      settings[std::string(key)] = value;
      AgentPanelInputs inputs = state->inputs();
      (key == "agent.cliPath" ? inputs.cliPath : inputs.codexPath) = value;
      state->setInputs(inputs);
    };
    hooks.scheduler = clock.scheduler();
    panel = new AgentPanel(*state, keyArgs, std::move(hooks), window.get());
    panel->setGeometry(0, 0, 360, 640);
    panel->show();
    state->setInputs({true, "", "", "tab-1", {"tab-1"}});
    // No time passes; this is for work that is due at once, and the events it posts are handled
    // next.
    clock.advance(0);
    QApplication::processEvents();
  }
  QWidget* named(const char* name) { return findByName(window.get(), QString::fromUtf8(name)); }
  template <class W>
  W* byObject(const char* objectName) {
    // Several screens may hold widgets of the same object name, so the first one not hidden inside
    // the window is taken. Null therefore also means "not on the screen shown now".
    for (W* w : panel->findChildren<W*>(objectName))
      if (w->isVisibleTo(window.get())) return w;
    return nullptr;
  }
  QString labelText(const char* objectName) {
    // A hidden or absent label gives an empty string, so comparing with an expected text checks
    // visibility as well.
    QLabel* label = byObject<QLabel>(objectName);
    return label ? label->text() : QString();
  }
  std::string file(const std::string& name, qint64 size) {
    const QString path = dir.filePath(QString::fromStdString(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Exactly size bytes of filler and no real image, whatever the name says; png() below writes
    // one that decodes.
    f.write(QByteArray(size, 'x'));
    return path.toStdString();
  }
  std::string png(const std::string& name) {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(QString::fromStdString(name));
    image.save(path, "PNG");
    return path.toStdString();
  }
  void type(const QString& text) {
    // setPlainText replaces what was there and sends no key events, so nothing is submitted yet.
    panel->input()->setFocus();
    panel->input()->setPlainText(text);
  }
};

TEST_F(AgentPanelTest, TheMissingProgramScreenOffersItsInstallCommandCopyDetectAndPath) {
  start("nocli");
  EXPECT_EQ(labelText("agentNoCliTitle"), "agent.nocliTitle");
  EXPECT_EQ(labelText("agentInstallCommand"), "npm install -g @anthropic-ai/claude-code");
  auto* copy = qobject_cast<QPushButton*>(named("dialog.agent.copy"));
  ASSERT_TRUE(copy);
  QTest::mouseClick(copy, Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "npm install -g @anthropic-ai/claude-code");
  EXPECT_EQ(copy->text(), "dialog.agent.copied");
  // The confirmation on the button runs on the manual clock and is gone after 1500 ms.
  clock.advance(1500);
  EXPECT_EQ(copy->text(), "dialog.agent.copy");

  // start has already probed, so calls are counted from here. Detecting again probes at once,
  // without the clock.
  const std::size_t before = statusCalls.size();
  QTest::mouseClick(qobject_cast<QPushButton*>(named("agent.redetect")), Qt::LeftButton);
  EXPECT_EQ(statusCalls.size(), before + 1);

  EXPECT_FALSE(byObject<QLineEdit>("agentPathField"));  // until asked for
  QTest::mouseClick(qobject_cast<QToolButton*>(named("agent.setPath")), Qt::LeftButton);
  auto* field = byObject<QLineEdit>("agentPathField");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->placeholderText(), "/usr/local/bin/claude");
  QTest::keyClicks(field, "  /opt/claude  ");
  QTest::keyClick(field, Qt::Key_Return);
  // The spaces typed around the path are trimmed before it is stored.
  EXPECT_EQ(settings["agent.cliPath"], "/opt/claude");
  // A saved path is probed 700 ms later: nothing yet at 699, and exactly one call at 700.
  clock.advance(699);
  EXPECT_EQ(statusCalls.size(), before + 1);
  clock.advance(1);
  ASSERT_EQ(statusCalls.size(), before + 2);
  // The arguments name just the path that is set; the other engine's empty one is left out.
  EXPECT_EQ(statusCalls.back(), R"({"cliPathOverride":"/opt/claude"})");

  // The picker stays: Codex, though missing too, can be chosen and shows its own screen.
  QTest::mouseClick(qobject_cast<QToolButton*>(named("Codex")), Qt::LeftButton);
  EXPECT_EQ(labelText("agentNoCliTitle"), "agent.codexNocliTitle");
  EXPECT_EQ(labelText("agentInstallCommand"), "npm install -g @openai/codex");
}

// The field shows the stored path of the engine on screen, also after a switch or a
// change made elsewhere, so Save never writes one program's path into the other's.
TEST_F(AgentPanelTest, ThePathFieldFollowsTheEngineShownAndItsStoredPath) {
  settings["agent.cliPath"] = "/opt/claude";
  settings["agent.codexPath"] = "/opt/codex";
  start("nocli");
  // With a path stored the field is there from the start, without the click on agent.setPath that
  // the test above needs.
  auto* field = byObject<QLineEdit>("agentPathField");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), "/opt/claude");
  QTest::mouseClick(qobject_cast<QToolButton*>(named("Codex")), Qt::LeftButton);
  ASSERT_EQ(labelText("agentNoCliTitle"), "agent.codexNocliTitle");
  EXPECT_EQ(field->text(), "/opt/codex");
  // Saves without an edit. A field still holding the first engine's path would now write it under
  // the second one's key.
  QTest::mouseClick(qobject_cast<QPushButton*>(named("agent.pathSave")), Qt::LeftButton);
  EXPECT_EQ(settings["agent.cliPath"], "/opt/claude");
  EXPECT_EQ(settings["agent.codexPath"], "/opt/codex");

  // The settings page stores another path: the field takes it, and Save keeps it.
  settings["agent.codexPath"] = "/usr/local/bin/codex";
  // Goes straight to the state and past the panel's own hook, as a change made on another page
  // does.
  AgentPanelInputs inputs = state->inputs();
  inputs.codexPath = "/usr/local/bin/codex";
  state->setInputs(inputs);
  QApplication::processEvents();
  EXPECT_EQ(field->text(), "/usr/local/bin/codex");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(settings["agent.codexPath"], "/usr/local/bin/codex");
  clock.advance(700);  // the detection that follows a save
}

// The scroll area a widget sits in, or null.
QScrollArea* scrollOf(QWidget* w) {
  // The search starts at the parent, so a scroll area passed in is not its own answer. A null
  // widget gives null.
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p)) return area;
  return nullptr;
}

// Inside the area's view once scrolled to, and no wider than it.
void expectReachable(QScrollArea* area, QWidget* w, const char* what) {
  SCOPED_TRACE(what);
  // Leaves this helper and not the test, so a caller that uses w afterwards needs its own null
  // check.
  ASSERT_TRUE(w);
  area->ensureWidgetVisible(w, 0, 0);
  QApplication::processEvents();
  // The box is in viewport coordinates and must lie inside whole, so a widget larger than the view
  // fails even after scrolling.
  const QRect box(w->mapTo(area->viewport(), QPoint()), w->size());
  EXPECT_TRUE(area->viewport()->rect().contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x"
                                                       << box.height();
}

// A dock narrower and shorter than the set-up screen scrolls it: every control stays
// reachable, the texts wrap inside the column, and the install command shows whole.
TEST_F(AgentPanelTest, TheSetUpScreenScrollsAndWrapsInASmallDock) {
  start("nocli");
  panel->setGeometry(0, 0, 230, 150);
  QApplication::processEvents();
  auto* guide = qobject_cast<QToolButton*>(named("agent.openInstall"));
  QScrollArea* area = scrollOf(guide);
  ASSERT_TRUE(area);
  // A maximum above 0 means that the content is taller than the view, so the checks below really
  // scroll.
  EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
  expectReachable(area, byObject<QLabel>("agentNoCliDesc"), "description");
  expectReachable(area, named("agent.setPath"), "set path");
  expectReachable(area, guide, "install guide");

  QLabel* command = byObject<QLabel>("agentInstallCommand");
  expectReachable(area, command, "install command");
  EXPECT_EQ(command->text(), "npm install -g @anthropic-ai/claude-code");
  // heightForWidth gives the height all wrapped lines need at the present width; anything less
  // would cut off the last ones.
  EXPECT_GE(command->height(), command->heightForWidth(command->width()));  // every line shown
  EXPECT_TRUE(command->textInteractionFlags() & Qt::TextSelectableByKeyboard);

  // The links wrap as the texts around them do, inside a column narrower than one line.
  panel->setText([](std::string_view key, const std::vector<std::string>& args) {
    // The bare keys have no spaces to wrap at, so these two get real sentences. From here on
    // named() finds the buttons by the sentences.
    if (key == "agent.setPath") return std::string("Set the path to the program…");
    if (key == "agent.openInstall") return std::string("Open the install guide");
    return keyArgs(key, args);
  });
  panel->setGeometry(0, 0, 120, 150);
  QApplication::processEvents();
  for (const char* link : {"Set the path to the program…", "Open the install guide"}) {
    SCOPED_TRACE(link);
    QWidget* button = named(link);
    expectReachable(area, button, link);
    // The assertion in expectReachable ends that helper alone, so the pointer is checked again
    // before use.
    ASSERT_TRUE(button);
    // A larger minimum would make the layout push the button out past the narrow column.
    EXPECT_LE(button->minimumSizeHint().width(), button->width());
    ASSERT_TRUE(button->hasHeightForWidth());
    EXPECT_GE(button->height(), button->heightForWidth(button->width()));
  }
}

TEST_F(AgentPanelTest, TheEmptyStatesExamplesWrapWithoutOverlapping) {
  start("ok");
  panel->setGeometry(0, 0, 230, 420);
  QApplication::processEvents();
  // findChild also returns hidden pages, hence the visibility check that follows.
  QWidget* page = panel->findChild<QWidget*>("agentEmpty");
  ASSERT_TRUE(page && page->isVisibleTo(window.get()));
  std::vector<QWidget*> parts{byObject<QLabel>("agentEmptyTitle"), byObject<QLabel>("agentEmptyDesc")};
  for (const char* key : {"agent.exampleDarken", "agent.exampleLayers", "agent.exampleExport"}) parts.push_back(named(key));
  parts.push_back(byObject<QLabel>("agentPromise"));
  QScrollArea* area = scrollOf(page);
  ASSERT_TRUE(area);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    ASSERT_TRUE(parts[i]) << i;
    EXPECT_LE(parts[i]->width(), area->viewport()->width()) << i;
    // Parts that wrap must be tall enough for all their lines at the width they were given.
    if (parts[i]->hasHeightForWidth()) EXPECT_GE(parts[i]->height(), parts[i]->heightForWidth(parts[i]->width())) << i;
    // Each pair is compared once. geometry() is relative to the parent, so the parts have to share
    // one for this to mean anything.
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry())) << i << " " << j;
  }
}

TEST_F(AgentPanelTest, AMissingProgramIsDimmedInThePickerYetCanBeChosen) {
  start("codexNocli");
  auto* claude = qobject_cast<QToolButton*>(named("Claude Code"));
  auto* codex = qobject_cast<QToolButton*>(named("Codex"));
  ASSERT_TRUE(claude && codex);
  // A program that was found has no opacity effect at all, not one set to 1.
  EXPECT_FALSE(claude->graphicsEffect());
  auto* fade = qobject_cast<QGraphicsOpacityEffect*>(codex->graphicsEffect());
  ASSERT_TRUE(fade);
  EXPECT_LT(fade->opacity(), 1.0);
  // Dimmed must not mean disabled: the click has to get through, since the screen behind it tells
  // how to install the program.
  QTest::mouseClick(codex, Qt::LeftButton);
  EXPECT_EQ(labelText("agentNoCliTitle"), "agent.codexNocliTitle");
}

// A path set for the program that cannot be it says what is wrong, not "log in".
TEST_F(AgentPanelTest, ABadProgramPathSaysWhatIsWrongWithIt) {
  for (const char* problem : {"missing", "folder", "notProgram"}) {
    SCOPED_TRACE(problem);
    settings["agent.cliPath"] = "/opt/claude";
    // A null cli means that no program was found. pathProblem is given for the first engine alone,
    // so the second has to fall back to its general text.
    statusAnswer = Json{{"claude", {{"auth", nullptr}, {"cli", nullptr}, {"pathProblem", problem}}},
                        {"codex", {{"auth", nullptr}, {"cli", nullptr}}}};
    start();
    // problem is a const char*, so one side becomes a std::string to compare text and not
    // pointers. "missing" takes the last branch.
    const std::string key = problem == std::string("notProgram") ? "agent.pathNotProgram"
                            : problem == std::string("folder")   ? "agent.pathFolder"
                                                                 : "agent.pathMissing";
    EXPECT_EQ(labelText("agentNoCliDesc").toStdString(), key + ":/opt/claude");
    EXPECT_TRUE(byObject<QLineEdit>("agentPathField"));  // where it is put right
    QTest::mouseClick(qobject_cast<QToolButton*>(named("Codex")), Qt::LeftButton);
    EXPECT_EQ(labelText("agentNoCliDesc"), "agent.codexNocliDesc");  // its own path is not set
    // The next start replaces the state this panel was built on, and named() would find the
    // widgets of both panels in the one window.
    delete panel;
    panel = nullptr;
  }
}

// The last report's problem belongs to the path it probed: a path saved since is not
// said to have it, and its own problem is said once it was probed.
TEST_F(AgentPanelTest, AChangedPathWaitsForItsOwnProbe) {
  settings["agent.cliPath"] = "/";
  statusAnswer = Json{{"claude", {{"auth", nullptr}, {"cli", nullptr}, {"pathProblem", "folder"}}},
                      {"codex", {{"auth", nullptr}, {"cli", nullptr}}}};
  start();
  EXPECT_EQ(labelText("agentNoCliDesc"), "agent.pathFolder:/");
  // Changes what the next probe will say; the report already shown stays until then.
  statusAnswer = Json{{"claude", {{"auth", nullptr}, {"cli", nullptr}, {"pathProblem", "missing"}}},
                      {"codex", {{"auth", nullptr}, {"cli", nullptr}}}};
  QLineEdit* field = byObject<QLineEdit>("agentPathField");
  ASSERT_TRUE(field);
  // Typing replaces the selected "/" instead of adding to it.
  field->selectAll();
  QTest::keyClicks(field, "/nonexistent/claude");
  QTest::keyClick(field, Qt::Key_Return);
  // Between the save and the probe the general text shows: the old problem no longer applies and
  // the new one is not known yet.
  EXPECT_EQ(labelText("agentNoCliDesc"), "agent.nocliDesc");
  clock.advance(700);
  EXPECT_EQ(labelText("agentNoCliDesc"), "agent.pathMissing:/nonexistent/claude");
}

TEST_F(AgentPanelTest, TheSignInScreenShowsTheProgramsCommand) {
  start("nologin");
  EXPECT_EQ(labelText("agentNoLoginTitle"), "agent.nologinTitle");
  EXPECT_EQ(labelText("agentLoginCommand"), "$ claude");
  QTest::mouseClick(qobject_cast<QToolButton*>(named("Codex")), Qt::LeftButton);
  // The same screen serves both engines, and the command follows the one picked.
  EXPECT_EQ(labelText("agentLoginCommand"), "$ codex");
  EXPECT_TRUE(named("agent.recheck"));
}

TEST_F(AgentPanelTest, AConversationRunsThroughTheTranscriptWithChipsCaretAndCaptions) {
  start("apikey");
  EXPECT_EQ(labelText("agentEmptyTitle"), "agent.title");
  // An empty conversation has nothing to start over from, so the button is absent until the first
  // message.
  EXPECT_FALSE(named("agent.newConversation"));
  auto* model = byObject<QComboBox>("agentClaudeModel");
  ASSERT_TRUE(model);
  // The count includes the entry at index 0, which stands for the program's own default.
  EXPECT_EQ(model->count(), 5);
  EXPECT_EQ(model->itemText(0), "agent.modelDefault:Claude Code");

  // An example fills the input and sends nothing.
  QTest::mouseClick(qobject_cast<QPushButton*>(named("agent.exampleDarken")), Qt::LeftButton);
  EXPECT_EQ(panel->input()->toPlainText(), "agent.exampleDarken");
  EXPECT_FALSE(state->conversation().running);

  QTest::keyClick(panel->input(), Qt::Key_Return);
  EXPECT_TRUE(panel->input()->toPlainText().isEmpty());
  EXPECT_TRUE(named("agent.newConversation"));
  // The model picker leaves the screen once the conversation has begun.
  EXPECT_FALSE(byObject<QComboBox>("agentClaudeModel"));
  // While the turn runs Stop stands in for Send and the input is locked.
  EXPECT_TRUE(named("agent.stop"));
  EXPECT_FALSE(named("agent.send"));
  EXPECT_FALSE(panel->input()->isEnabled());
  EXPECT_EQ(panel->input()->placeholderText(), "agent.inputRunning");
  EXPECT_TRUE(panel->transcript()->caretShown());

  // 700 ms into the replay the tool call has its result, though the turn is still going.
  clock.advance(700);
  QApplication::processEvents();
  const QModelIndex chip = panel->transcript()->rowNamed("quv_describe");
  ASSERT_TRUE(chip.isValid());
  EXPECT_EQ(chip.data(AgentTranscript::StatusRole).toString(), "ok");
  // Makes 1500 ms in all, the point at which the replayed turn is over.
  clock.advance(800);
  QApplication::processEvents();
  EXPECT_FALSE(panel->transcript()->caretShown());
  std::vector<QString> captions;
  const QAbstractItemModel* rows = panel->transcript()->model();
  for (int i = 0; i < rows->rowCount(); ++i)
    if (rows->index(i, 0).data(AgentTranscript::KindRole).toInt() == static_cast<int>(TranscriptRowKind::Caption))
      captions.push_back(rows->index(i, 0).data().toString());
  // Compared as a whole list, so an extra, missing or swapped caption fails.
  EXPECT_EQ(captions, (std::vector<QString>{"agent.captionUndo", "agent.captionProvenance"}));
  // Engine, kind of access, model and cost, joined by dots.
  EXPECT_EQ(labelText("agentStatusLine"), "Claude Code · API · Sonnet 4.5 · $0.01");
  EXPECT_TRUE(named("agent.send"));

  // A new conversation starts over with the engine picker.
  QTest::mouseClick(qobject_cast<QToolButton*>(named("agent.newConversation")), Qt::LeftButton);
  EXPECT_TRUE(state->conversation().items.empty());
  EXPECT_TRUE(named("Codex"));
}

// The input is locked while its turn runs; the keys stay in the chat and come back to
// the input for the next message, instead of going to a control elsewhere in the window.
TEST_F(AgentPanelTest, TheInputHasTheKeysAgainWhenItsTurnEnds) {
  // A second widget that can take the focus. Qt moves the focus on when the focused widget is
  // disabled, and without this one it would have nowhere outside the panel to go.
  auto* elsewhere = new QPushButton("elsewhere", window.get());
  elsewhere->show();
  start();
  window->activateWindow();
  // QApplication::focusWidget() needs an active window, or the checks below would see null.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  type("Draw a red pixel");
  QTest::keyClick(panel->input(), Qt::Key_Return);
  ASSERT_TRUE(state->conversation().running);
  EXPECT_FALSE(panel->input()->isEnabled());
  ASSERT_TRUE(QApplication::focusWidget());
  EXPECT_TRUE(panel->isAncestorOf(QApplication::focusWidget())) << "the keys left the chat while the turn runs";
  clock.advance(1500);
  QApplication::processEvents();
  ASSERT_FALSE(state->conversation().running);
  EXPECT_EQ(QApplication::focusWidget(), panel->input());
  // Sent to whatever has the focus and not to the input directly, which shows where a user's
  // typing would land.
  QTest::keyClicks(QApplication::focusWidget(), "and another");
  EXPECT_EQ(panel->input()->toPlainText(), "and another");

  // A control the user chose meanwhile keeps the keys.
  QTest::keyClick(panel->input(), Qt::Key_Return);
  ASSERT_TRUE(state->conversation().running);
  // Focus moved on purpose during the turn must survive its end, unlike focus that moved because
  // the input was locked.
  elsewhere->setFocus(Qt::MouseFocusReason);
  clock.advance(1500);
  QApplication::processEvents();
  ASSERT_FALSE(state->conversation().running);
  EXPECT_EQ(QApplication::focusWidget(), elsewhere);
}

TEST_F(AgentPanelTest, OnlyTheRowsThatChangedAreRebuilt) {
  start();
  type("draw");
  panel->sendInput();
  clock.advance(500);
  // An equal stamp later on means that the row was left alone. 500 ms is in the middle of the
  // turn, with more rows still to come.
  const std::vector<std::uint64_t> early = panel->transcript()->rowStamps();
  ASSERT_GE(early.size(), 3u);
  clock.advance(1000);
  const std::vector<std::uint64_t> late = panel->transcript()->rowStamps();
  ASSERT_GT(late.size(), early.size());
  // Rows are compared by position, which works because new ones are added after these two.
  EXPECT_EQ(late[0], early[0]);  // the user bubble stayed
  EXPECT_EQ(late[1], early[1]);
}

TEST_F(AgentPanelTest, AttachmentsKeepTheirLimitsAndShowTheLastProblem) {
  start();
  std::vector<std::string> five;
  // One more than the limit of four. All five are valid, so the count is the sole reason to refuse
  // one.
  for (int i = 0; i < 5; ++i) five.push_back(png("p" + std::to_string(i) + ".png"));
  panel->offerPaths(five);  // as a drop of five files hands them in
  ASSERT_EQ(panel->pending().size(), 4u);
  EXPECT_EQ(labelText("agentAttachNote"), "agent.attachLimit");
  EXPECT_EQ(panel->findChildren<QToolButton*>("agentAttachRemove").size(), 4);

  // Frees one place, so that size and not count decides about the next files.
  QTest::mouseClick(panel->findChildren<QToolButton*>("agentAttachRemove").front(), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(panel->pending().size(), 3u);
  // The limit is 5 * 1024 * 1024 = 5,242,880 bytes: that size passes and one byte more does not.
  // The refused file comes first and must not stop the one after it.
  panel->offerPaths({file("big.png", 5'242'881), file("edge.jpg", 5'242'880)});
  EXPECT_EQ(panel->pending().size(), 4u);
  // The file holds nothing but filler, so the type comes from the name's ending.
  EXPECT_EQ(panel->pending().back().mediaType, "image/jpeg");
  EXPECT_EQ(labelText("agentAttachNote"), "agent.attachTooLarge");

  QTest::mouseClick(panel->findChildren<QToolButton*>("agentAttachRemove").front(), Qt::LeftButton);
  QApplication::processEvents();
  panel->offerPaths({file("old.bmp", 10), png("ok.png")});
  EXPECT_EQ(panel->pending().size(), 4u);
  // The PNG after the bad file was accepted, yet the note about the refused one stays.
  EXPECT_EQ(labelText("agentAttachNote"), "agent.attachUnsupported");

  // Sending takes them with the message and clears the row and the note.
  type("look at these");
  panel->sendInput();
  EXPECT_TRUE(panel->pending().empty());
  EXPECT_FALSE(panel->noteKey().has_value());
  ASSERT_FALSE(state->conversation().items.empty());
  // The message holds its own attachments, so emptying the pending row does not touch them.
  EXPECT_EQ(std::get<UserItem>(state->conversation().items[0]).attachments.size(), 4u);
  // Nothing is added while the turn runs.
  panel->offerPaths({png("late.png")});
  EXPECT_TRUE(panel->pending().empty());
}

// A pipe or folder named like an image is refused before anything reads it: reading a
// pipe nobody writes would hold the window.
TEST_F(AgentPanelTest, OnlyPlainFilesAreAttached) {
  start();
  const std::string fifo = dir.filePath("fifo.png").toStdString();
  // Opening a pipe for reading blocks until something opens it for writing, so the refusal has to
  // come before any open.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.filePath("folder.png").toStdString();
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
  for (const std::string& path : {fifo, folder}) {
    SCOPED_TRACE(path);
    panel->offerPaths({path});
    EXPECT_TRUE(panel->pending().empty());
    EXPECT_EQ(labelText("agentAttachNote"), "agent.attachNotFile");
  }
  // Earlier refusals must not block a plain file offered later.
  panel->offerPaths({png("ok.png")});
  EXPECT_EQ(panel->pending().size(), 1u);
}

// A paste longer than a message may be takes what fits and says the rest was left out.
TEST_F(AgentPanelTest, AHugePasteFillsTheMessageUpToItsLimit) {
  start();
  type("ab");
  // setPlainText leaves the caret at the start, and the paste is meant to go after "ab".
  QTextCursor end = panel->input()->textCursor();
  end.movePosition(QTextCursor::End);
  panel->input()->setTextCursor(end);
  // 300 * 1024 characters of three bytes come to 921,600 bytes, well over the limit, which counts
  // bytes and not characters.
  QGuiApplication::clipboard()->setText(QString(300 * 1024, QChar(0x3042)));  // three bytes each
  QTest::keyClick(panel->input(), Qt::Key_V, Qt::ControlModifier);
  // Characters are not split, so the 2 bytes of "ab" plus 3 for each pasted one must come to
  // exactly the limit. That works when the limit leaves 2 on division by 3; another limit may need
  // another start text.
  EXPECT_EQ(static_cast<std::size_t>(panel->input()->toPlainText().toUtf8().size()), kMaxMessageBytes);
  EXPECT_EQ(labelText("agentAttachNote"), "agent.messageTooLong");
  panel->sendInput();
  ASSERT_FALSE(state->conversation().items.empty());
  EXPECT_EQ(std::get<UserItem>(state->conversation().items[0]).text.size(), kMaxMessageBytes);
}

TEST_F(AgentPanelTest, EnterSendsShiftEnterBreaksAndAnInputMethodsEnterDoesNot) {
  start();
  QPlainTextEdit* input = panel->input();
  input->setFocus();
  QTest::keyClick(input, Qt::Key_Return);  // blank: nothing goes
  EXPECT_TRUE(state->conversation().items.empty());

  QTest::keyClicks(input, "one");
  QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(input, "two");
  EXPECT_EQ(input->toPlainText(), "one\ntwo");

  // Composed text is not part of the document yet. The Enter after it belongs to the input method
  // and must not send.
  QInputMethodEvent preedit(QStringLiteral("か"), {});
  QApplication::sendEvent(input, &preedit);
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_TRUE(state->conversation().items.empty());
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("か"));
  QApplication::sendEvent(input, &commit);
  // Comes right after the commit, before any events were processed, so it still counts as the
  // input method's key.
  QTest::keyClick(input, Qt::Key_Return);  // the Enter that confirmed the candidate
  EXPECT_TRUE(state->conversation().items.empty());
  // Ends that grace period; the next Enter is the user's own and sends all three pieces as one
  // message.
  QApplication::processEvents();
  QTest::keyClick(input, Qt::Key_Return);
  ASSERT_EQ(state->conversation().items.size(), 1u);
  EXPECT_EQ(std::get<UserItem>(state->conversation().items[0]).text, "one\ntwoか");
}

TEST_F(AgentPanelTest, CodexShowsItsModelsAndEffortsOnceListed) {
  start();
  QTest::mouseClick(qobject_cast<QToolButton*>(named("Codex")), Qt::LeftButton);
  // The model list arrives by a reply on the clock, not with the click.
  clock.advance(200);
  QApplication::processEvents();
  auto* models = byObject<QComboBox>("agentCodexModel");
  ASSERT_TRUE(models);
  // The default entry and the two listed models. A model's description follows its name after a
  // dot, and one without a description shows the name alone.
  ASSERT_EQ(models->count(), 3);
  EXPECT_EQ(models->itemText(0), "agent.modelDefault:Codex");
  EXPECT_EQ(models->itemText(1), "GPT-5 Codex · Tuned for coding");
  EXPECT_EQ(models->itemText(2), "GPT-5");
  auto* efforts = byObject<QComboBox>("agentCodexEffort");
  ASSERT_TRUE(efforts);
  EXPECT_EQ(efforts->currentText(), "medium");  // the default model's default
  // The choice of efforts belongs to the model: this one offers two and starts at "low", so
  // "medium" must not be carried over.
  state->setModel("gpt-5");
  QApplication::processEvents();
  EXPECT_EQ(byObject<QComboBox>("agentCodexEffort")->currentText(), "low");
  EXPECT_EQ(byObject<QComboBox>("agentCodexEffort")->count(), 2);
}

}  // namespace
}  // namespace dad
