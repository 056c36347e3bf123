#pragma once
// The slot editor: one palette slot's colour and opacity, changed live while it is
// open. Apply, Enter outside a text field and a press outside keep the change; Cancel
// and Escape put the slot back. It can be dragged by its header and stays inside the
// window.

#include <functional>
#include <string>

#include <QFrame>

#include "editor/state/window_text.h"
#include "editor/ui/color_picker.h"
#include "editor/ui/header_drag.h"

class QSlider;

namespace dad {

class PaletteSlotEditor : public QFrame {
  Q_OBJECT

 public:
  struct Props {
    ColorPicker::Props picker;  // its onChange is the editor's own
    int index = 0;
    std::string subject;  // the variant's name, or the base's
    std::string color;    // the slot's colour when it opened
    long long usage = 0;  // pixels using the slot
    std::function<void(const std::string& color)> onLive;
    std::function<void()> onCommit;
    std::function<void()> onCancel;
  };

  // A child of the window, left of `beside`; it shows itself. Every ending deletes it later.
  PaletteSlotEditor(QWidget* window, QPoint beside, Props props);
  ~PaletteSlotEditor() override;

  void commit();
  void cancel();
  bool done() const { return done_; }
  ColorPicker* picker() const { return picker_; }
  QSlider* opacity() const { return alpha_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString textFor(std::string_view key, const std::vector<std::string>& args = {}) const;
  bool ownsKey(QObject* watched, QEvent* event);
  void finish();

  Props props_;
  QWidget* header_ = nullptr;
  ColorPicker* picker_ = nullptr;
  QSlider* alpha_ = nullptr;
  HeaderDrag drag_;
  bool done_ = false;
};

}  // namespace dad
