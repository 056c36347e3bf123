#pragma once
// The bar shown while a modal edit runs: its groups of controls above a foot with the
// mode text and the actions, and the small parts the session bars build it from.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QFrame>

#include "editor/core/values/json.h"
#include "editor/state/canvas/session_bar_rules.h"
#include "editor/state/tools/tool_operations.h"
#include "editor/state/window/window_tools.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dad {
class EditingState;
}

namespace dad {

struct BarAction {
  std::string label;
  std::string variant = "secondary";  // secondary, ghost, primary or toggle
  std::function<void()> onClick;
  bool enabled = true;
  bool active = false;  // a toggle's pressed state
  std::string hint = {};  // the tooltip
};

using Readout = std::vector<std::pair<std::string, std::string>>;

class TransformBar : public QFrame {
  Q_OBJECT

 public:
  explicit TransformBar(QWidget* parent = nullptr);

  // The mode text, its label-value read-out pairs and the actions at the end.
  void setContent(const std::string& mode, const Readout& readout, std::vector<BarAction> actions);
  // The same with groups above: each group is built into the bar (its parent).
  void setContent(const std::string& mode, const std::vector<std::function<QWidget*(QWidget*)>>& groups,
                  std::vector<BarAction> actions);
  const std::string& mode() const { return mode_; }
  // Whether the bar shows what `signature` describes already; it remembers it when
  // not, and the caller fills the bar again. Rebuilding only on a change keeps the
  // focus and the typing in the bar's fields.
  bool shows(const std::string& signature);
  // Hides the bar and forgets what it showed.
  void dismiss();

 private:
  void clear(QHBoxLayout* row);
  void fillFoot(const std::string& mode, std::vector<BarAction> actions);

  std::string mode_;
  std::string signature_;
  QHBoxLayout* body_ = nullptr;
  QHBoxLayout* foot_ = nullptr;
};

// ---- the parts ------------------------------------------------------------------------------

// A labelled cluster (no label: none shown).
QWidget* barGroup(QWidget* parent, const std::string& label, const std::vector<QWidget*>& children);
// Children dimmed, inert and marked disabled while `off`.
QWidget* barDim(QWidget* parent, bool off, const std::vector<QWidget*>& children);
QPushButton* barButton(QWidget* parent, BarAction action);
// Each pair as the label, a space and the value in bold; a blank label shows the value.
QWidget* barReadout(QWidget* parent, const Readout& items);
// A small stepper within the range; it reports the new value.
QWidget* barStepper(QWidget* parent, const std::string& name, int value, FieldRange range,
                    std::function<void(int)> onChange, int step = 1);
// A typed number: on Enter or leaving the field the value is kept within the range
// and reported; a text that is no number shows the value again. The arrow keys step.
QLineEdit* barField(QWidget* parent, const std::string& name, int value, FieldRange range,
                    std::function<void(int)> onCommit, int step = 1);
struct BarChoice {
  std::string id;
  std::string label;
  std::string hint = {};
};
// One segment per choice, the current one pressed.
QWidget* barSegments(QWidget* parent, const std::string& name, const std::vector<BarChoice>& choices,
                     const std::string& current, std::function<void(const std::string&)> onPick);

using BarText = std::function<std::string(std::string_view key)>;

// What the session bars need from the window around them.
struct SessionBarHooks {
  BarText text;
  std::function<void(std::string_view key)> notice;      // an info notice
  std::function<void(std::string_view message)> opError;  // an editing-state error
  std::function<Json(std::string_view key)> setting;
  std::function<void(std::string_view key, const Json& value)> setSetting;
  std::function<std::optional<CelRange>()> celRange;  // the timeline's cel range
  std::function<void()> changed;                      // something a view shows changed
  // End the transform session through the window's tool switch, back to the tool it came
  // from; an apply that fails keeps the session and answers the error.
  std::function<std::optional<SessionNotice>()> applyTransform;
  std::function<void()> cancelTransform;
};

}  // namespace dad
