#pragma once
// The bar shown while the reference image under the canvas is being adjusted: its
// opacity (5 to 100 percent, with a read-out), grey and above-the-pixels toggles, and
// the actions that send it back to a window or finish adjusting.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QFrame>

class QLabel;
class QPushButton;
class QSlider;

namespace dad {

struct UnderlayBarState {
  int opacityPercent = 50;
  bool desaturate = false;
  bool above = false;
};

struct UnderlayBarActions {
  std::function<void(int percent)> onOpacity;
  std::function<void(bool on)> onDesaturate;
  std::function<void(bool on)> onAbove;
  std::function<void()> onToWindow;
  std::function<void()> onDone;
};

class UnderlayBar : public QFrame {
  Q_OBJECT

 public:
  using Text = std::function<std::string(std::string_view key)>;
  UnderlayBar(Text text, UnderlayBarActions actions, QWidget* parent = nullptr);

  // Shown with the state, hidden without one.
  void setState(const std::optional<UnderlayBarState>& state);

 private:
  QPushButton* button(bool toggle);

  Text text_;
  UnderlayBarActions actions_;
  QLabel* opacityLabel_ = nullptr;
  QSlider* opacity_ = nullptr;
  QLabel* readout_ = nullptr;
  QPushButton* desaturate_ = nullptr;
  QPushButton* above_ = nullptr;
  QLabel* mode_ = nullptr;
  QPushButton* toWindow_ = nullptr;
  QPushButton* done_ = nullptr;
};

}  // namespace dad
