#pragma once
// The small pieces the palette panel's files share: its buttons, the name field of its
// renames, and the texts of colours as its menus and dialogs show them.

#include <functional>
#include <string>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace dad::palette_widgets {

inline QString q(const std::string& text) { return QString::fromStdString(text); }

inline std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// "#RRGGBB" of a colour text, as the menus and dialogs show it.
inline std::string shownHex(const std::string& color) { return upper(color.substr(0, 7)); }

// A flat small button, its name also its tool tip.
template <class Button = QToolButton>
Button* namedSmallButton(const QString& name, QWidget* parent) {
  auto* button = new Button(parent);
  button->setAccessibleName(name);
  button->setToolTip(name);
  button->setAutoRaise(true);
  return button;
}

inline QToolButton* smallButton(const QString& text, const QString& name, QWidget* parent) {
  QToolButton* button = namedSmallButton(name, parent);
  button->setText(text);
  return button;
}

// Gone from view at once, deleted when the event loop comes back.
inline void dropWidget(QWidget* widget) {
  widget->hide();
  widget->deleteLater();
}

// A dialog button named by its label.
inline QPushButton* pushButton(const QString& label, QWidget* parent = nullptr) {
  auto* button = new QPushButton(label, parent);
  button->setAccessibleName(label);
  return button;
}

// A name field: Enter and leaving it keep the text, Escape drops it; either ends it once.
class RenameField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void(const QString&)> onCommit;
  std::function<void()> onCancel;
  // Ends without a callback (the field is going away for another reason).
  void detach() {
    onCommit = nullptr;
    onCancel = nullptr;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      event->accept();
      auto cancel = std::exchange(onCancel, nullptr);
      onCommit = nullptr;
      if (cancel) cancel();
      return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      event->accept();
      commit();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    commit();
  }

 private:
  void commit() {
    auto done = std::exchange(onCommit, nullptr);
    onCancel = nullptr;
    if (done) done(text());
  }
};

inline void focusAndSelect(QLineEdit* field) {
  QTimer::singleShot(0, field, [field] {
    field->setFocus();
    field->selectAll();
  });
}

}  // namespace dad::palette_widgets
