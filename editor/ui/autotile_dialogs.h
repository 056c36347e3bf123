#pragma once
// The autotile dialogs: expanding a base block into the 47-tile sheet (base, spacing,
// scale and output, with the sheet's size and a preview recomputed on every change),
// and starting a new template document of a chosen tile size.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "editor/core/model/document.h"
#include "editor/state/files/autotile_dialog_rules.h"
#include "editor/state/window_text.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace dad {

class ChoiceRow;
class NumberStepper;
class ScrimDialog;

struct AutotileDialogProps {
  std::shared_ptr<const Document> doc;
  std::optional<std::string> frameId;
  ErrorTranslation translateError;
  // The options and the output: file | godot | tiled | tab.
  std::function<void(const AutotileOptions& options, const std::string& dest)> onConfirm;
  std::function<void()> onClose;
};

class AutotileBody : public QWidget {
  Q_OBJECT
 public:
  AutotileBody(WindowText text, AutotileDialogProps props);
  const AutotileForm& form() const { return form_; }
  const AutotileSummary& summary() const { return summary_; }
  AutotileOptions options() const;
  void setConfirmButton(QPushButton* button);
  const AutotileDialogProps& props() const { return props_; }
  QLabel* preview() const { return preview_; }

 private:
  void update();

  WindowText text_;
  AutotileDialogProps props_;
  AutotileForm form_;
  AutotileSummary summary_;
  ChoiceRow* source_ = nullptr;
  QComboBox* slice_ = nullptr;
  ChoiceRow* spacing_ = nullptr;
  ChoiceRow* scale_ = nullptr;
  ChoiceRow* dest_ = nullptr;
  QLabel* tabNote_ = nullptr;
  QLabel* result_ = nullptr;
  QLabel* preview_ = nullptr;
  QPushButton* confirm_ = nullptr;
};

ScrimDialog* openAutotileDialog(QWidget* window, WindowText text, AutotileDialogProps props);

struct AutotileTemplateProps {
  std::function<void(int tile)> onCreate;
  std::function<void()> onClose;
};
ScrimDialog* openAutotileTemplateDialog(QWidget* window, WindowText text, AutotileTemplateProps props);

}  // namespace dad
