#pragma once
// One row of the layer panel: the group toggle, the visibility and lock buttons, the
// thumbnail or group mark, the name (renamed in place), the label tint and the
// moved mark. Pointer and key input goes to the panel through the handlers; the row
// itself only shows what it is given and updates just the parts that changed.

#include <functional>
#include <optional>
#include <string>

#include <QWidget>

#include "editor/state/window_text.h"
#include "editor/state/layers/layer_panel_rules.h"
#include "editor/state/render_snapshot.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace dad {

class LayerThumb;

struct LayerRowHandlers {
  std::function<void(const std::string& id, QMouseEvent* event)> press, move, release;
  std::function<void(const std::string& id, bool onName)> doubleClick;
  std::function<void(const std::string& id, QContextMenuEvent* event)> contextMenu;
  std::function<void(const std::string& id, bool alt)> visibility;
  std::function<void(const std::string& id)> lock, collapse;
  std::function<void(const std::string& id, const std::string& name)> rename;
};

class LayerRowWidget : public QWidget {
  Q_OBJECT

 public:
  LayerRowWidget(const LayerRowHandlers& handlers, QWidget* parent = nullptr);

  const std::string& id() const { return row_.id; }
  const LayerPanelRow& row() const { return row_; }
  // False when the row already showed exactly this.
  bool setRow(const LayerPanelRow& row, const WindowText& text);
  void retranslate(const WindowText& text);
  bool setThumb(RenderImageP image, CropBoxP crop, CanvasSize canvas);
  void setDropZone(std::optional<DropZone> zone);
  void setDimmed(bool dimmed);
  std::optional<DropZone> dropZone() const { return zone_; }

  void startRename();
  bool renaming() const;
  QLineEdit* renameField() const { return field_; }

  QToolButton* visibilityButton() const { return eye_; }
  QToolButton* lockButton() const { return lock_; }
  QToolButton* groupButton() const { return fold_; }
  LayerThumb* thumb() const { return thumb_; }
  // A placement's picture under its name, beside the part's name.
  LayerThumb* partThumb() const { return partThumb_; }
  QWidget* partLine() const { return partLine_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void endRename(bool commit);

  const LayerRowHandlers& handlers_;
  LayerPanelRow row_;
  bool shown_ = false;
  QToolButton* fold_ = nullptr;
  QToolButton* eye_ = nullptr;
  QToolButton* lock_ = nullptr;
  LayerThumb* thumb_ = nullptr;
  QWidget* groupMark_ = nullptr;
  QLabel* name_ = nullptr;
  QWidget* partLine_ = nullptr;
  LayerThumb* partThumb_ = nullptr;
  QLabel* part_ = nullptr;
  QLabel* moved_ = nullptr;
  QLineEdit* field_ = nullptr;
  QWidget* indent_ = nullptr;
  std::optional<DropZone> zone_;
  bool dimmed_ = false;
};

}  // namespace dad
