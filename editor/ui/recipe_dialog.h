#pragma once
// The export recipe dialog: a stored recipe or a new one in a form, turned into a recipe
// and planned on every change; Export runs it (keeping it first when asked), Delete
// removes the stored one.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "editor/core/model/document.h"
#include "editor/state/files/recipe_dialog_rules.h"
#include "editor/state/window_text.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dad {

class ChoiceRow;
class ScrimDialog;

struct RecipeDialogProps {
  std::shared_ptr<const Document> doc;
  std::string baseName;
  bool saved = false;  // the document has a file
  std::function<void(const ExportRecipe& recipe, bool save)> onRun;
  std::function<void(const std::string& name)> onDelete;
  std::function<void()> onClose;
};

class RecipeBody : public QWidget {
  Q_OBJECT
 public:
  RecipeBody(WindowText text, RecipeDialogProps props);
  const RecipeForm& form() const { return form_; }
  const RecipeSummary& summary() const { return summary_; }
  bool save() const;
  void setButtons(QPushButton* del, QPushButton* run);
  // Deletes the chosen stored recipe and switches to a new one.
  void deleteChosen();
  const RecipeDialogProps& props() const { return props_; }

 private:
  void choose(int index);
  void fill(const RecipeForm& form);
  void update();

  WindowText text_;
  RecipeDialogProps props_;
  std::vector<ExportRecipe> recipes_;
  RecipeForm form_;
  RecipeSummary summary_;
  bool filling_ = false;
  QComboBox* recipe_ = nullptr;
  QLineEdit* name_ = nullptr;
  ChoiceRow* kind_ = nullptr;
  QWidget* psdPart_ = nullptr;
  ChoiceRow* psdFrames_ = nullptr;
  QWidget* plainPart_ = nullptr;
  QWidget* rangePart_ = nullptr;
  QComboBox* range_ = nullptr;
  ChoiceRow* split_ = nullptr;
  ChoiceRow* scale_ = nullptr;
  QLineEdit* templ_ = nullptr;
  QLineEdit* dir_ = nullptr;
  QCheckBox* json_ = nullptr;
  QCheckBox* save_ = nullptr;
  QLabel* result_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* run_ = nullptr;
};

ScrimDialog* openRecipeDialog(QWidget* window, WindowText text, RecipeDialogProps props);

}  // namespace dad
