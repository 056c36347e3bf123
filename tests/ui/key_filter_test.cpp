/*
 * Sends synthetic key events to small Qt widgets while a KeyFilter is installed on the whole
 * application, and checks which outcomes reach the callback that records them. The filter asks for
 * its context and keymap through lambdas, so a test steers it by changing the fixture's fields
 * between two key presses. What a text field or button handles itself must leave the record empty.
 * The last tests need no filter: they pass QKeyEvents straight to keyInputOf and compare the key,
 * code and modifier flags it returns.
 */
#include "editor/ui/key_filter.h"

#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "editor/ui/key_input.h"

namespace dad {
namespace {

using J = nlohmann::ordered_json;

struct KeyFilterFixture : ::testing::Test {
  QWidget window;
  QWidget* inner = nullptr;  // a plain widget: it ignores keys, which climb to its parents
  QLineEdit* field = nullptr;
  QPushButton* button = nullptr;
  KeyContext context;
  ResolvedKeymap keymap = resolvedKeymap(J::object(), KeyPlatform::Other);
  std::vector<KeyOutcome> ran;
  std::unique_ptr<KeyFilter> filter;

  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QWidget(&window);
    inner = new QWidget(box);
    inner->setFocusPolicy(Qt::StrongFocus);
    field = new QLineEdit(&window);
    button = new QPushButton("Go", &window);
    layout->addWidget(box);
    layout->addWidget(field);
    layout->addWidget(button);
    context.frameCount = 3;
    filter = std::make_unique<KeyFilter>(
        &window, KeyFilterSource{[this] { return context; }, [this]() -> const ResolvedKeymap& { return keymap; },
                                 [this](const KeyOutcome& o) {
                                   ran.push_back(o);
                                   // Stands in for the real commit. Without it the context would
                                   // still say floating at the second Return of the Enter test,
                                   // which expects TogglePlay.
                                   if (o.action == KeyAction::CommitFloating) context.floating = false;
                                 }});
    // Installed on the application, the filter also sees events sent to widgets outside its
    // window, which the test with a second window depends on.
    qApp->installEventFilter(filter.get());
  }
  void TearDown() override { qApp->removeEventFilter(filter.get()); }

  std::vector<std::string_view> menuRuns() const {
    std::vector<std::string_view> out;
    // Outcomes that are not menu actions are kept as "other", so an unexpected one breaks the
    // comparison instead of going unseen.
    for (const auto& o : ran) out.push_back(o.action == KeyAction::Menu ? o.menuAction : "other");
    return out;
  }
};

TEST_F(KeyFilterFixture, TextFieldKeepsItsTextKeysButUndoIsTheDocuments) {
  QTest::keyClicks(field, "b1+ x");
  EXPECT_EQ(field->text(), "b1+ x");
  EXPECT_TRUE(ran.empty());

  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "b1+ x");  // the field's own undo did not run
  EXPECT_EQ(menuRuns(), (std::vector<std::string_view>{"onUndo"}));
}

TEST_F(KeyFilterFixture, CopyAndSelectAllInAFieldWorkOnItsText) {
  field->setText("hello");
  // Start 1 and length 3 pick "ell" out of "hello", so a copy of the whole text would be noticed.
  field->setSelection(1, 3);
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "ell");
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(field->selectedText(), "hello");
  EXPECT_TRUE(ran.empty());

  QTest::keyClick(inner, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(menuRuns(), (std::vector<std::string_view>{"onCopy"}));
}

TEST_F(KeyFilterFixture, EnterCommitsFloatingPixelsOnceAndDoesNotPlay) {
  context.floating = true;
  QTest::keyClick(inner, Qt::Key_Return);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].action, KeyAction::CommitFloating);

  // The callback cleared the floating flag during the first Return, so the same key now finds
  // nothing to commit and falls to playback.
  ran.clear();
  QTest::keyClick(inner, Qt::Key_Return);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].action, KeyAction::TogglePlay);

  ran.clear();
  QTest::keyClick(button, Qt::Key_Return);  // Enter on a button is the button's
  EXPECT_TRUE(ran.empty());
}

TEST_F(KeyFilterFixture, ArrowsAndBlocks) {
  context.hasSelection = true;
  context.tool = ToolId::Move;
  QTest::keyClick(inner, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(inner, Qt::Key_Left, Qt::AltModifier);
  ASSERT_EQ(ran.size(), 2u);
  // With a selection and the Move tool, Shift+Left gives a nudge of -8 in the first of the three
  // numbers.
  EXPECT_EQ(ran[0], (KeyOutcome{KeyAction::Nudge, true, {}, -8, 0, 0}));
  EXPECT_EQ(ran[1].action, KeyAction::MoveFrameLeft);

  ran.clear();
  context.modalOpen = true;
  QTest::keyClick(inner, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ran.empty());

  context.modalOpen = false;
  QWidget other;  // keys of another window are not the main window's
  QTest::keyClick(&other, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ran.empty());
  // The same chord now runs, which shows that the modal and the foreign window caused the silence
  // above, not a missing binding.
  QTest::keyClick(inner, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(menuRuns(), (std::vector<std::string_view>{"onSave"}));
}

TEST_F(KeyFilterFixture, ConsumedChordsOverrideShortcuts) {
  QKeyEvent save(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier, "s");
  // Qt events start out accepted, so the flag is cleared first; only then does isAccepted() show
  // that the filter claimed the chord.
  save.ignore();
  EXPECT_TRUE(QApplication::sendEvent(inner, &save));
  EXPECT_TRUE(save.isAccepted());
  QKeyEvent plain(QEvent::ShortcutOverride, Qt::Key_Q, Qt::NoModifier, "q");
  plain.ignore();
  QApplication::sendEvent(inner, &plain);
  EXPECT_FALSE(plain.isAccepted());
  EXPECT_TRUE(ran.empty());  // an override runs nothing
}

struct InputCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers mods;
  const char* text;
  // Zero means no scan code, so the expected code has to be worked out from the Qt key.
  quint32 scanCode;
  const char* expectedKey;
  const char* expectedCode;
};

TEST(KeyInputOf, NamesKeysAsTheKeymapDoes) {
  // Ctrl+Z carries the text "\x1a", which is no usable key name, so the letter comes from the Qt
  // key and Shift decides between "z" and "Z". In the French case the key follows the layout ("q")
  // while the code follows the position on the keyboard ("KeyA").
  const InputCase cases[] = {
      {"control character falls back to the letter", Qt::Key_Z, Qt::ControlModifier, "\x1a", 0, "z", "KeyZ"},
      {"Shift gives the capital", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "\x1a", 0, "Z", "KeyZ"},
      {"typed character", Qt::Key_Plus, Qt::ShiftModifier, "+", 0, "+", "Equal"},
      {"Return", Qt::Key_Return, Qt::NoModifier, "\r", 0, "Enter", "Enter"},
      {"arrow", Qt::Key_Left, Qt::AltModifier, "", 0, "ArrowLeft", "ArrowLeft"},
      {"function key", Qt::Key_F2, Qt::NoModifier, "", 0, "F2", "F2"},
      {"keypad digit", Qt::Key_1, Qt::KeypadModifier, "1", 0, "1", "Numpad1"},
      {"space", Qt::Key_Space, Qt::NoModifier, " ", 0, " ", "Space"},
      {"backtab is Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", 0, "Tab", "Tab"},
#ifndef Q_OS_WIN
      {"scan code wins: a French A key", Qt::Key_Q, Qt::NoModifier, "q", 38, "q", "KeyA"},
      {"scan code of Delete", Qt::Key_Delete, Qt::NoModifier, "", 119, "Delete", "Delete"},
#endif
  };
  for (const auto& c : cases) {
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.scanCode, 0, 0, QString::fromUtf8(c.text));
    const KeyInput in = keyInputOf(e);
    EXPECT_EQ(in.key, c.expectedKey) << c.name;
    EXPECT_EQ(in.code, c.expectedCode) << c.name;
  }
}

TEST(KeyInputOf, ModifiersAndRepeat) {
  QKeyEvent e(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, "S", true);
  const KeyInput in = keyInputOf(e);
  EXPECT_TRUE(in.alt);
  EXPECT_TRUE(in.shift);
  EXPECT_TRUE(in.repeat);
  // Qt on macOS reports the Command key as ControlModifier, so either flag may be the one set.
  EXPECT_TRUE(in.ctrl || in.meta);
  EXPECT_EQ(domCodeOfScanCode(0), "");
}

}  // namespace
}  // namespace dad
