#pragma once
// The variant shift popover: hue, saturation and lightness moved together over the
// selected colours or all of them, live while the sliders move. Apply or a press
// outside keeps a non-zero shift; Cancel and Escape put the colours back. It can be
// dragged by its header and stays inside the window.

#include <functional>

#include <QFrame>

#include "editor/state/window_text.h"
#include "editor/ui/header_drag.h"

class QButtonGroup;
class QLabel;
class QSlider;
class QToolButton;

namespace dad {

struct ColorShift {
  bool selected = false;  // the selected colours, else all of them
  int dh = 0;             // degrees
  int ds = 0;             // percent
  int dl = 0;
  bool any() const { return dh != 0 || ds != 0 || dl != 0; }
};

class VariantShiftPopover : public QFrame {
  Q_OBJECT

 public:
  struct Props {
    WindowText text;
    std::string variantName;
    int selectedCount = 0;  // 0: no "Selected" target
    int allCount = 0;
    std::function<void(const ColorShift&)> onLive;
    std::function<void(const ColorShift&)> onApply;  // only with a non-zero shift
    std::function<void()> onCancel;
  };

  // A child of the window; it shows itself. Every ending deletes it later.
  VariantShiftPopover(QWidget* window, Props props);
  ~VariantShiftPopover() override;

  const ColorShift& shift() const { return shift_; }
  void apply();
  void cancel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString textFor(std::string_view key, const std::vector<std::string>& args = {}) const;
  void changed();
  void finish();

  Props props_;
  ColorShift shift_;
  bool done_ = false;
  QButtonGroup* target_ = nullptr;
  QSlider* hue_ = nullptr;
  QSlider* sat_ = nullptr;
  QSlider* light_ = nullptr;
  QLabel* hueText_ = nullptr;
  QLabel* satText_ = nullptr;
  QLabel* lightText_ = nullptr;
  std::vector<QToolButton*> presets_;
  QWidget* header_ = nullptr;
  HeaderDrag drag_;
};

}  // namespace dad
