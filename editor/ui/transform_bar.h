#pragma once
// The bar shown while a modal edit runs: its controls above a foot with the mode text
// and the actions. `showTransformSession` fills it for the editing state's running
// transform (free transform, puppet, mesh): a read-out of the box for a free
// transform, and Cancel and Apply.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QFrame>

class QHBoxLayout;
class QLabel;

namespace dad {
class EditingState;
}

namespace dad::ui {

struct BarAction {
  std::string label;
  std::string variant = "secondary";  // secondary, ghost, primary or toggle
  std::function<void()> onClick;
  bool enabled = true;
  bool active = false;  // a toggle's pressed state
};

class TransformBar : public QFrame {
  Q_OBJECT

 public:
  explicit TransformBar(QWidget* parent = nullptr);

  // The mode text, its label-value read-out pairs and the actions at the end.
  void setContent(const std::string& mode, const std::vector<std::pair<std::string, std::string>>& readout,
                  std::vector<BarAction> actions);
  const std::string& mode() const { return mode_; }

 private:
  void clear(QHBoxLayout* row);

  std::string mode_;
  QHBoxLayout* body_ = nullptr;
  QHBoxLayout* foot_ = nullptr;
};

using BarText = std::function<std::string(std::string_view key)>;

// Shows the bar for the running transform, hides it without one.
void showTransformSession(TransformBar& bar, const EditingState& editing, const BarText& text,
                          std::function<void()> apply, std::function<void()> cancel);

}  // namespace dad::ui
