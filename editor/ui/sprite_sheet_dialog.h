#pragma once
// The sprite sheet dialog: the range, layout and output of a sheet, with its size
// recomputed on every change; Export hands the renderer's options to the frame.

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "editor/core/model/document.h"
#include "editor/formats/export/sprite_sheet.h"
#include "editor/state/files/sprite_sheet_dialog_rules.h"
#include "editor/state/window_text.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dad {

class ChoiceRow;
class ScrimDialog;

struct SpriteSheetDialogProps {
  std::shared_ptr<const Document> doc;
  // The options without image name and version; writeJson false only for "None".
  std::function<void(const SpriteSheetOptions& options, bool writeJson)> onExport;
  std::function<void()> onClose;
};

class SpriteSheetBody : public QWidget {
  Q_OBJECT
 public:
  SpriteSheetBody(WindowText text, SpriteSheetDialogProps props);
  const SheetForm& form() const { return form_; }
  const SheetSummary& summary() const { return summary_; }
  SpriteSheetOptions options() const;
  void setExportButton(QPushButton* button);
  const SpriteSheetDialogProps& props() const { return props_; }

 private:
  void update();

  WindowText text_;
  SpriteSheetDialogProps props_;
  SheetForm form_;
  SheetSummary summary_;
  QComboBox* range_ = nullptr;
  QCheckBox* merge_ = nullptr;
  ChoiceRow* layout_ = nullptr;
  ChoiceRow* wrap_ = nullptr;
  QWidget* wrapPart_ = nullptr;
  QLineEdit* columns_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLabel* widthUnit_ = nullptr;
  ChoiceRow* spacing_ = nullptr;
  ChoiceRow* scale_ = nullptr;
  ChoiceRow* json_ = nullptr;
  QLabel* result_ = nullptr;
  QLabel* note_ = nullptr;
  QPushButton* export_ = nullptr;
};

ScrimDialog* openSpriteSheetDialog(QWidget* window, WindowText text, SpriteSheetDialogProps props);

}  // namespace dad
