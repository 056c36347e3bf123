#pragma once
// The chrome every floating window over the stage shares: a title bar to drag it by,
// a pin toggle and a close button, a body for the picture, a footer of small buttons
// and eight invisible edge grips. Gestures report through callbacks; the owner
// changes the float record and the window follows it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QFrame>
#include <QPoint>

#include "editor/state/terrain/terrain_view_rules.h"
#include "editor/state/context_menu_item.h"
#include "editor/state/canvas/floating_window_rules.h"
#include "editor/state/canvas/float_list.h"
#include "editor/state/scheduler.h"

class QHBoxLayout;
class QPainter;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace dad {

// What a terrain view asks the frame to do with its terrain (of the active tab).
struct TerrainViewHooks {
  std::function<void(const std::string& terrainId, const TerrainPaintRequest& request)> paint;
  std::function<void(const std::string& terrainId)> bake;
  std::function<void(const std::string& terrainId)> exportPng;
  std::function<void(const std::string& terrainId)> rename;
  std::function<void(const std::string& terrainId)> settings;
  std::function<void(const std::string& terrainId)> remove;
  // The joining choice is remembered across views and runs.
  KeyValueStore* store = nullptr;
  // A base-check failure in the interface language.
  std::function<std::string(std::string_view message)> translateError;
};

// What the floating windows reach besides their float list.
struct FloatHost {
  std::function<std::string(std::string_view key, const std::vector<std::string>& args)> text;
  Scheduler scheduler;
  std::function<void(const std::string& tabId)> activateTab;
  // A colour picked from a window's picture ("#rrggbb").
  std::function<void(const std::string& color)> eyedrop;
  // A preview's gesture ended: its geometry may be stored.
  std::function<void(const FloatWindow& record)> geometryCommit;
  std::function<void(QPoint globalPos, std::vector<ContextMenuItem> items)> openMenu;
  // Hands a reference image to the canvas underlay.
  std::function<void(const std::string& floatId)> placeUnderlay;
  TerrainViewHooks terrain;

  // Not `tr`: Q_OBJECT declares a static tr that string literals would pick, untranslated.
  QString textFor(std::string_view key, const std::vector<std::string>& args = {}) const {
    return QString::fromStdString(text ? text(key, args) : std::string(key));
  }
};

// The picture area: painting and pointer presses are its owner's.
class FloatPicture : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void(QPainter&)> paint;
  std::function<void(QMouseEvent*)> press, move, release;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The checkerboard under a picture.
void paintChecker(QPainter& painter, const QRectF& rect);

class FloatingWindow : public QFrame {
  Q_OBJECT

 public:
  explicit FloatingWindow(QWidget* parent = nullptr);

  std::function<void()> onFocus;
  std::function<void(double x, double y)> onMove;
  std::function<void()> onMoveEnd;  // after a drag that moved
  std::function<void(FloatEdge edge)> onGripPress;
  std::function<void(FloatEdge edge, double dx, double dy)> onGripMove;
  std::function<void()> onGripEnd;  // after a grip drag that moved
  std::function<void()> onTogglePin;
  std::function<void()> onClose;
  std::function<void()> onTitleDoubleClick;
  std::function<void(QPoint globalPos)> onContextMenu;

  void setTitle(const QString& title, const QString& barHint);
  void setPinned(bool pinned, const QString& hint);
  void setChromeTexts(const QString& pinName, const QString& closeName, const QString& closeHint);
  QWidget* body() const { return body_; }
  // Where a drag to (x, y) leaves the window: kept on the stage it floats over.
  Point2 placeOnStage(double x, double y) const;
  QHBoxLayout* footer() const { return footer_; }
  QToolButton* addFooterButton(const QString& text, const QString& name, std::function<void()> onClick);
  // The grips follow the window's size.
  void placeGrips();

  // The picture area filling the body, painted by `paint`.
  FloatPicture* addPicture(const char* name, std::function<void(QPainter&)> paint);
  // Focus, drags kept on the stage and the pin change the list's record named by `id`.
  void followRecord(FloatList& list, std::function<std::string()> id);
  // The bar's texts: the window's accessible name, its title with the bar's hint, the
  // pin's state and the names of the pin and close buttons.
  void setBarTexts(const FloatHost& host, const QString& windowName, const QString& title,
                   const QString& barHint, bool pinned, const QString& closeHint);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* bar_ = nullptr;
  QLabel* title_ = nullptr;
  QToolButton* pin_ = nullptr;
  QToolButton* close_ = nullptr;
  QWidget* body_ = nullptr;
  QHBoxLayout* footer_ = nullptr;
  QWidget* grips_[8] = {};
  std::optional<FloatDrag> drag_;
  QPoint gripStart_;
  bool gripMoved_ = false;
};

}  // namespace dad
