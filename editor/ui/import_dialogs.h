#pragma once
// The dialogs the frame opens for pictures and documents: image import, PSD import, the
// import report, canvas size and document settings. Each collects choices and hands
// them to its callback; the frame runs the import or the change. Each opens as an
// overlay over the window (no nested event loop) and deletes itself when it closes,
// after its callback ran. The body widgets hold the choices.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/formats/import/import_result.h"
#include "editor/formats/psd/psd_import.h"
#include "editor/state/files/file_flows.h"
#include "editor/state/files/import_dialog_rules.h"
#include "editor/state/window_text.h"
#include "editor/ui/scrim_dialog.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace dad {

struct ImageImportProps {
  int originalWidth = 0;
  int originalHeight = 0;
  std::vector<std::uint8_t> imageData;  // RGBA, the preview and the guesses
  ImageSize canvas;
  std::function<void(int width, int height, ImportDestination destination, bool expandCanvas)> onConfirm;
  std::function<void()> onCancel;
};

class ImageImportBody : public QWidget {
  Q_OBJECT
 public:
  ImageImportBody(WindowText text, ImageImportProps props);
  // The size the import would make now.
  ImageSize resultSize() const;
  bool editing() const;
  ImportDestination destination() const;
  bool expandCanvas() const;
  const ImageImportProps& props() const { return props_; }
  // The Import button, disabled while the choice cannot be imported.
  void setConfirm(QPushButton* confirm);

 private:
  void update();

  WindowText text_;
  ImageImportProps props_;
  QButtonGroup* intent_ = nullptr;
  QButtonGroup* scale_ = nullptr;
  QButtonGroup* dest_ = nullptr;
  QButtonGroup* overflow_ = nullptr;
  QWidget* editPart_ = nullptr;
  QWidget* custom_ = nullptr;
  QWidget* overflowPart_ = nullptr;
  QLabel* sizeLine_ = nullptr;
  QLabel* overflowLabel_ = nullptr;
  QLabel* tabTooLarge_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  QCheckBox* lock_ = nullptr;
  int customW_ = 1;
  int customH_ = 1;
};

struct PsdImportProps {
  std::string fileName;
  std::optional<PsdInfo> info;
  std::optional<int> colorCount;
  std::function<void(const std::string& mode, bool fold)> onConfirm;
  std::function<void()> onCancel;
};

ScrimDialog* openImageImportDialog(QWidget* window, WindowText text, ImageImportProps props);
ScrimDialog* openPsdImportDialog(QWidget* window, WindowText text, PsdImportProps props);
ScrimDialog* openImportReportDialog(QWidget* window, WindowText text, const ImportReport& items,
                                    std::function<void()> onClose);

struct CanvasSizeProps {
  ImageSize size;
  std::function<void(int width, int height, int offsetX, int offsetY)> onApply;
  std::function<void()> onClose;
};

class CanvasSizeBody : public QWidget {
  Q_OBJECT
 public:
  CanvasSizeBody(WindowText text, CanvasSizeProps props);
  // False while a field holds no number: the dialog stays open.
  bool apply();

 private:
  CanvasSizeProps props_;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  std::string anchor_ = "nw";
};
ScrimDialog* openCanvasSizeDialog(QWidget* window, WindowText text, CanvasSizeProps props);

struct DocumentSettingsProps {
  DocMeta meta;
  std::function<void(const DocMeta& meta)> onApply;
  std::function<void()> onClose;
};

class DocumentSettingsBody : public QWidget {
  Q_OBJECT
 public:
  DocumentSettingsBody(WindowText text, DocumentSettingsProps props);
  bool valid() const;
  void apply();
  void setApplyButton(QPushButton* button);

 private:
  void update();
  DocumentSettingsProps props_;
  QButtonGroup* perspective_ = nullptr;
  QButtonGroup* role_ = nullptr;
  QLineEdit* baseSize_ = nullptr;
  QLabel* isoNote_ = nullptr;
  QPushButton* apply_ = nullptr;
};
ScrimDialog* openDocumentSettingsDialog(QWidget* window, WindowText text, DocumentSettingsProps props);

}  // namespace dad
