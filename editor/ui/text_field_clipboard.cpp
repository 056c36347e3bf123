/*
 * Connects Qt's focus widget and clipboard to the text clipboard functions that do copy, cut,
 * paste and select all. A FocusLookup wraps the widget that has the focus in a WidgetElement,
 * which gives single-line and multi-line fields one interface. systemClipboardText wraps
 * QClipboard as a read and a write function that report through callbacks. TextFieldClipboard
 * holds one of each and looks the focus up anew for each command.
 */
#include "editor/ui/text_field_clipboard.h"

#include "editor/ui/key_filter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

namespace dad {
namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// The cursor of a multi-line field, and putting it back after an edit.
QTextCursor cursorOf(QWidget* widget) {
  // The widget must be a QTextEdit or a QPlainTextEdit, since the second cast is used straight
  // away.
  if (auto* edit = qobject_cast<QTextEdit*>(widget)) return edit->textCursor();
  return qobject_cast<QPlainTextEdit*>(widget)->textCursor();
}

// textCursor() returns a copy, so an edit made through it changes the document, but the field's
// own cursor follows only when the copy is set back.
void setCursorOf(QWidget* widget, const QTextCursor& cursor) {
  if (auto* edit = qobject_cast<QTextEdit*>(widget)) return edit->setTextCursor(cursor);
  qobject_cast<QPlainTextEdit*>(widget)->setTextCursor(cursor);
}

class WidgetElement : public FocusedElement {
 public:
  explicit WidgetElement(QWidget* widget) : widget_(widget) {}

  // False once the widget has been destroyed. The dad:: is needed because this method hides the
  // free function of the same name.
  bool isTextField() const override { return widget_ && dad::isTextField(widget_); }

  std::optional<std::string> fieldSelection() const override {
    if (!isTextField()) return std::nullopt;
    if (auto* line = lineEdit()) {
      // No selection is reported as nullopt and not as an empty string.
      if (!line->hasSelectedText()) return std::nullopt;
      return utf8(line->selectedText());
    }
    const QTextCursor cursor = cursorOf(widget_);
    if (!cursor.hasSelection()) return std::nullopt;
    // Paragraph breaks come back as U+2029; the clipboard wants line breaks.
    return utf8(cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
  }

  std::string pageSelection() const override {
    // Outside the fields, text is selected in selectable labels and read-only text areas.
    if (auto* label = qobject_cast<QLabel*>(widget_.data())) return utf8(label->selectedText());
    if (qobject_cast<QTextEdit*>(widget_.data()) || qobject_cast<QPlainTextEdit*>(widget_.data()))
      return utf8(cursorOf(widget_).selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    return {};
  }

  void insertText(const std::string& text) override {
    if (!isTextField()) return;
    const QString inserted = QString::fromStdString(text);
    // Replaces the selected text if there is any, as does insertText on a cursor below.
    if (auto* line = lineEdit()) return line->insert(inserted);
    QTextCursor cursor = cursorOf(widget_);
    cursor.insertText(inserted);
    setCursorOf(widget_, cursor);
  }

  void deleteSelection() override {
    if (!isTextField()) return;
    if (auto* line = lineEdit()) {
      // Without a selection, del() would remove the character after the cursor: with the cursor
      // before the c in "abc", it would leave "ab". removeSelectedText below does nothing in that
      // case and needs no test.
      if (line->hasSelectedText()) line->del();
      return;
    }
    QTextCursor cursor = cursorOf(widget_);
    cursor.removeSelectedText();
    setCursorOf(widget_, cursor);
  }

  void selectFieldContent() override {
    if (auto* line = lineEdit()) return line->selectAll();
    if (auto* edit = qobject_cast<QTextEdit*>(widget_.data())) return edit->selectAll();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget_.data())) plain->selectAll();
  }

  void selectPageContent() override {
    // A window of widgets has no page selection to extend; a selectable label selects
    // its own text.
    if (auto* label = qobject_cast<QLabel*>(widget_.data()))
      if (label->textInteractionFlags() & Qt::TextSelectableByMouse) label->setSelection(0, int(label->text().size()));
  }

 private:
  // Null for a multi-line field and for a destroyed widget alike, so methods that go on to
  // cursorOf test isTextField first.
  QLineEdit* lineEdit() const {
    if (auto* line = qobject_cast<QLineEdit*>(widget_.data())) return line;
    return nullptr;
  }

  // Turns null if the widget is destroyed while an element still refers to it.
  QPointer<QWidget> widget_;
};

}  // namespace

std::unique_ptr<FocusedElement> focusedElement(QWidget* widget) {
  if (!widget) return nullptr;
  // A spin box or an editable combo box keeps the focus on itself; its field edits.
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
    // A spin box without such a child stays the element itself, as does a combo box that is not
    // editable.
    if (auto* line = spin->findChild<QLineEdit*>()) widget = line;
  } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit()) {
    widget = combo->lineEdit();
  }
  return std::make_unique<WidgetElement>(widget);
}

FocusLookup applicationFocus() {
  // The focus is read at each call, not when the lookup is made.
  return [] { return focusedElement(QApplication::focusWidget()); };
}

TextClipboard systemClipboardText(QClipboard* clipboard) {
  // Both functions may outlive the clipboard object; they then report a failure. They call done
  // before returning.
  QPointer<QClipboard> board(clipboard);
  return {[board](std::function<void(Result<std::string>)> done) {
            if (!board) return done(fail("no clipboard"));
            // An empty clipboard is a success with an empty string.
            done(utf8(board->text()));
          },
          [board](std::string text, std::function<void(Result<>)> done) {
            if (!board) return done(fail("no clipboard"));
            board->setText(QString::fromStdString(text));
            done({});
          }};
}

TextFieldClipboard::TextFieldClipboard(TextClipboard clipboard, FocusLookup focus)
    : clipboard_(std::move(clipboard)), focus_(std::move(focus)) {}

void TextFieldClipboard::paste(CommandDone done) { pasteTextIntoFocus(clipboard_, focus_, std::move(done)); }
void TextFieldClipboard::copy(CommandDone done) { copyFocusedText(clipboard_, focus_, false, std::move(done)); }
// Cut is the same call as copy with the flag set to true.
void TextFieldClipboard::cut(CommandDone done) { copyFocusedText(clipboard_, focus_, true, std::move(done)); }

void TextFieldClipboard::selectAll() {
  // Does nothing when there is no lookup or nothing has the focus.
  if (auto element = focus_ ? focus_() : nullptr) selectAllInFocus(*element);
}

}  // namespace dad
