#pragma once
// The main window's global keys: an event filter for qApp that sends each key press
// meant for the window through the key dispatch, runs what it answers and swallows
// the keys it consumes. Shortcut overrides for those keys are taken too, so no Qt
// shortcut steals a keymap chord. Buttons take no focus from a click, and Return in a
// one-line field hands the keys back once the field has taken it. In a dialog, what is
// typed into a field and Return or Space on a control stay theirs.

#include <functional>

#include <QObject>
#include <QPointer>

#include "editor/state/window/key_dispatch.h"

class QAbstractButton;
class QWidget;

namespace dad {

struct KeyFilterSource {
  // What the frame knows now; the filter fills in where the key went.
  std::function<KeyContext()> context;
  std::function<const ResolvedKeymap&()> keymap;
  // Runs an outcome; text-field outcomes are run by the filter itself.
  std::function<void(const KeyOutcome&)> run;
};

// A text field takes typed text: line edits, editable text areas, spin boxes and
// editable drop-downs.
bool isTextField(const QWidget* widget);
// Enter on these belongs to them: buttons, drop-downs, menus and item views.
bool isControlTarget(const QWidget* widget);
// Space on these belongs to them: text fields and views, buttons and checkboxes, drop-downs.
bool keepsSpace(const QWidget* widget);

class KeyFilter : public QObject {
  Q_OBJECT

 public:
  KeyFilter(QWidget* window, KeyFilterSource source, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static void takeNoClickFocus(QAbstractButton* button);
  bool forWindow(QObject* watched) const;
  bool isPropagation(const QEvent* event, QWidget* receiver);

  QPointer<QWidget> window_;
  KeyFilterSource source_;
  // The key event seen last and the widget it reached: an ignored key climbs to the
  // parents, and the filter sees it again at each.
  const QEvent* lastEvent_ = nullptr;
  QPointer<QWidget> lastReceiver_;
};

}  // namespace dad
