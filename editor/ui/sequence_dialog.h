#pragma once
// The sequence export dialog: PNGs or one GIF of all frames or a tag's, at a scale, with
// the file names the export will use.

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "editor/core/model/document.h"
#include "editor/state/files/sequence_dialog_rules.h"
#include "editor/state/window_text.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace dad {

class ChoiceRow;
class ScrimDialog;

struct SequenceDialogProps {
  std::shared_ptr<const Document> doc;
  std::string baseName;
  std::function<void(const SequenceForm& form, const SequencePlan& plan)> onExport;
  std::function<void()> onClose;
};

class SequenceBody : public QWidget {
  Q_OBJECT
 public:
  SequenceBody(WindowText text, SequenceDialogProps props);
  const SequenceForm& form() const { return form_; }
  const SequencePlan& plan() const { return plan_; }
  void setExportButton(QPushButton* button);
  const SequenceDialogProps& props() const { return props_; }

 private:
  void update();

  WindowText text_;
  SequenceDialogProps props_;
  SequenceForm form_;
  SequencePlan plan_;
  ChoiceRow* format_ = nullptr;
  QComboBox* range_ = nullptr;
  ChoiceRow* scale_ = nullptr;
  QLabel* result_ = nullptr;
  QPushButton* export_ = nullptr;
};

ScrimDialog* openSequenceDialog(QWidget* window, WindowText text, SequenceDialogProps props);

}  // namespace dad
