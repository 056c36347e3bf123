#pragma once
// The layer panel: the document's layer tree top-most first, with the header's add
// buttons, the order-rule strip, the rows, multi-selection, dragging to reorder, into
// groups and out of them (copying with Alt), the same moves from the keyboard, and the
// right-click menu. Every change goes through the editing state's layer actions; the
// panel re-reads the state when it changes and updates only the rows that differ. Only
// the rows in view (and a few past its edges) are built, so a tree of thousands of
// layers costs what a screenful does; scrolling hands the rows to the layers coming in.
//
// Keys with the list focused: Up and Down make the row above or below active; Alt+Up
// and Alt+Down move the active layer (or the selection) one row, leaving its group
// at the group's end; Shift+Alt+Up and Shift+Alt+Down copy it there instead; F2
// renames; the menu key opens the row's menu.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "editor/core/model/document.h"
#include "editor/state/change_signal.h"
#include "editor/state/window_text.h"
#include "editor/state/layers/layer_menu.h"
#include "editor/state/layers/layer_panel_rules.h"
#include "editor/state/layers/layers_state_view.h"
#include "editor/ui/layer_properties_dialog.h"
#include "editor/ui/layer_row.h"
#include "editor/ui/layer_row_swap.h"

class QLabel;
class QToolButton;
class QVBoxLayout;
class QScrollArea;

namespace dad {

class ContextMenuService;

// What the frame binds for placement layers and making parts; a panel without them
// leaves the part entries out of its menu.
struct LayerPartHandlers {
  std::function<void(const std::string& layerId)> enter, fit, detach, bake, spriteSheet, exportQuv;
  std::function<void(const std::vector<std::string>& layerIds)> make;
  std::function<void()> openPlace;
};

struct LayerPanelHooks {
  std::function<void(const std::string& text, bool error)> notice;
  std::function<void(std::string_view message)> opError;
  // A keymap command's shortcut text.
  std::function<std::string(std::string_view command)> shortcut;
  std::optional<LayerPartHandlers> parts;
  // Playback runs: rows jump to a new order instead of sliding.
  std::function<bool()> playing;
  // While the per-frame layer-order editor runs, its order (layer ids bottom to top):
  // the panel shows the layers in it, and drags only reorder, within it.
  std::function<std::optional<std::vector<std::string>>()> frameOrder;
  ContextMenuService* menus = nullptr;  // the window's; the panel makes its own without
  // Moves the layer (with the sibling ids, when several) to `to` among its siblings in
  // that editor's order.
  std::function<void(const std::string& id, int to, const std::vector<std::string>& ids)> dragFrameOrder;
};

class LayerPanel : public QWidget {
  Q_OBJECT

 public:
  LayerPanel(LayersStateView state, WindowText text, LayerPanelHooks hooks, QWidget* parent = nullptr);
  ~LayerPanel() override;

  void setText(WindowText text);
  // Re-reads the state; runs by itself on every change.
  void sync();

  // The row of the layer while it is built (in view, dragged or being renamed), else null.
  LayerRowWidget* rowFor(const std::string& id) const;
  // The built rows, top first.
  std::vector<LayerRowWidget*> rows() const;
  // Scrolls the layer's row into view; its row, null when the panel does not show it.
  LayerRowWidget* revealRow(const std::string& id);
  // Rows whose contents were updated by the last sync.
  int lastUpdatedRows() const { return lastUpdated_; }
  QWidget* list() const { return list_; }
  // Opens the layer's properties dialog over the window, closing another one.
  void openProperties(const std::string& id);
  LayerPropertiesDialog* propertiesDialog() const { return properties_; }
  RowSwapAnimation& rowSwap() { return swap_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildHandlers();
  // Builds the rows in view, fills them and puts them in place; answers how many
  // rows' contents changed.
  int showRows();
  LayerRowWidget* takeRow();
  void markDrag(LayerRowWidget* row) const;
  int indexOf(const std::string& id) const;
  void pressRow(const std::string& id, QMouseEvent* event);
  void dragOver(QMouseEvent* event);
  void releaseRow(const std::string& id, QMouseEvent* event);
  void endDrag();
  void runDrop(const LayerDrop& drop, bool copy);
  void openMenu(const std::string& id, QPoint windowPos);
  void activate(const std::string& id, std::vector<std::string> selection);
  void showNotice(const std::string& text, bool error);
  void reportFailure(const std::string& message);
  std::optional<std::vector<std::string>> frameOrder() const {
    return hooks_.frameOrder ? hooks_.frameOrder() : std::nullopt;
  }
  bool reorderOnly() const { return frameOrder().has_value(); }
  // The layers as the panel shows them: in the layer-order editor's order while it runs.
  std::vector<LayerView> shownLayers() const;
  std::string t(std::string_view key, const std::vector<std::string>& args = {}) const { return text_(key, args); }

  LayersStateView state_;
  WindowText text_;
  LayerPanelHooks hooks_;
  LayerRowHandlers handlers_;
  ScopedConnection connection_;
  std::unique_ptr<ContextMenuService> ownMenus_;

  QToolButton* addGroup_ = nullptr;
  QToolButton* addLayer_ = nullptr;
  QWidget* rule_ = nullptr;
  QLabel* ruleText_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* list_ = nullptr;
  std::unordered_map<std::string, LayerRowWidget*> byId_;  // the built rows
  std::vector<LayerRowWidget*> spare_;                      // hidden, for the rows that come into view
  std::vector<std::string> order_;                          // every row's layer, top first
  std::vector<LayerPanelRow> shownRows_;
  // Where the built rows stood at the last placement, and the list's width then.
  std::vector<std::pair<std::string, int>> placed_;
  int placedWidth_ = -1;
  int lastUpdated_ = 0;

  struct Drag {
    std::string id;
    QPoint start;
    bool moved = false;
    std::string over;
    std::optional<DropZone> zone;
    bool deferredClick = false;  // a plain press inside a multi-selection
  };
  std::optional<Drag> drag_;
  QPointer<LayerPropertiesDialog> properties_;
  RowSwapAnimation swap_;
};

}  // namespace dad
