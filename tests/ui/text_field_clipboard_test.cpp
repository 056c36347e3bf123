/*
 * Runs the cut, copy, paste and select-all commands on real Qt widgets and reads the outcome back
 * from the widgets and from the window system's clipboard. Commands go through a short-lived
 * TextFieldClipboard whose focus callback names the widget under test, so that widget needs no
 * keyboard focus; the last test leaves the callback out and relies on the application's focus
 * widget. The clipboard outlives a single test, so where a command must leave it alone, a known
 * text is put there first.
 */
#include "editor/ui/text_field_clipboard.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

// The commands on one given widget, over the window system's clipboard.
TextFieldClipboard on(QWidget* widget) {
  // The callback keeps the bare pointer, so the widget must outlive the returned object; the tests
  // use it within one statement.
  return TextFieldClipboard(systemClipboardText(QApplication::clipboard()), [widget] { return focusedElement(widget); });
}

TEST(TextFieldClipboardWidgets, CutCopyPasteInALineEditAreUndoable) {
  QApplication::clipboard()->setText("kept");
  QLineEdit line("hello world");
  line.setCursorPosition(3);  // a caret, no selection
  on(&line).copy();
  EXPECT_EQ(QApplication::clipboard()->text(), "kept");

  // setSelection takes a start and a length: five characters from 6 are "world".
  line.setSelection(6, 5);
  on(&line).cut();
  EXPECT_EQ(QApplication::clipboard()->text(), "world");
  EXPECT_EQ(line.text(), "hello ");
  line.undo();
  EXPECT_EQ(line.text(), "hello world");

  // "world" is still on the clipboard from the cut, so pasting over the selected "hello" gives
  // "world world", and one undo takes back both the removal and the insertion.
  line.setSelection(0, 5);
  on(&line).paste();
  EXPECT_EQ(line.text(), "world world");
  line.undo();
  EXPECT_EQ(line.text(), "hello world");

  QApplication::clipboard()->setText("");
  line.setSelection(0, 5);
  on(&line).paste();  // an empty clipboard changes nothing
  EXPECT_EQ(line.text(), "hello world");
  EXPECT_TRUE(line.hasSelectedText());

  on(&line).selectAll();
  EXPECT_EQ(line.selectedText(), "hello world");
}

TEST(TextFieldClipboardWidgets, MultiLineFieldsCopyLinesAndInsertAtTheCaret) {
  QPlainTextEdit plain("one\ntwo");
  plain.selectAll();
  on(&plain).copy();
  EXPECT_EQ(QApplication::clipboard()->text(), "one\ntwo");

  QTextEdit rich;
  rich.setPlainText("ab");
  // textCursor() returns a copy; moving it has no effect on the widget until setTextCursor().
  QTextCursor cursor = rich.textCursor();
  cursor.setPosition(1);
  rich.setTextCursor(cursor);
  QApplication::clipboard()->setText("X");
  on(&rich).paste();
  EXPECT_EQ(rich.toPlainText(), "aXb");
  rich.undo();
  EXPECT_EQ(rich.toPlainText(), "ab");
}

TEST(TextFieldClipboardWidgets, SpinBoxesAndComboBoxesEditThroughTheirField) {
  QSpinBox spin;
  spin.setValue(42);
  spin.selectAll();
  // Emptied first, so the "42" below can only come from this copy.
  QApplication::clipboard()->setText("");
  on(&spin).copy();
  EXPECT_EQ(QApplication::clipboard()->text(), "42");

  QComboBox combo;
  // lineEdit() is null until the box is editable.
  combo.setEditable(true);
  combo.setEditText("abc");
  combo.lineEdit()->selectAll();
  QApplication::clipboard()->setText("z");
  on(&combo).paste();
  EXPECT_EQ(combo.currentText(), "z");
}

TEST(TextFieldClipboardWidgets, OutsideFieldsASelectableLabelIsTheSelection) {
  QLabel label("Layer 1");
  label.setTextInteractionFlags(Qt::TextSelectableByMouse);
  QApplication::clipboard()->setText("kept");
  on(&label).copy();  // nothing selected yet
  EXPECT_EQ(QApplication::clipboard()->text(), "kept");
  on(&label).selectAll();
  on(&label).cut();  // copies; a label has nothing to delete
  EXPECT_EQ(QApplication::clipboard()->text(), "Layer 1");
  EXPECT_EQ(label.text(), "Layer 1");

  QPlainTextEdit notes("read\nonly");  // read-only text is no field, its selection still copies
  notes.setReadOnly(true);
  notes.selectAll();
  on(&notes).cut();
  EXPECT_EQ(QApplication::clipboard()->text(), "read\nonly");
  EXPECT_EQ(notes.toPlainText(), "read\nonly");
}

TEST(TextFieldClipboardWidgets, TheApplicationFocusIsTheTarget) {
  auto window = test::shownWindow();
  auto* line = new QLineEdit("focused", window.get());
  line->show();
  window->activateWindow();
  line->setFocus();
  // Focus arrives through the event loop, so the events are run before it is checked.
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), line);
  TextFieldClipboard commands(systemClipboardText(QApplication::clipboard()));
  commands.selectAll();
  commands.copy();
  EXPECT_EQ(QApplication::clipboard()->text(), "focused");
}

}  // namespace
}  // namespace dad
