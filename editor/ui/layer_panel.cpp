/*
 * Shows the editing state's layers with a small pool of row widgets and turns pointer, key and
 * menu input into layer actions. A state change reaches sync(), which rebuilds the row list, and
 * showRows() then gives widgets to the rows in view; scrolling and resizing call showRows() alone.
 * A press starts a drag record, moves update its target, and the release resolves it into a drop
 * for runDrop(), which the Alt+arrow keys share. order_ and shownRows_ use the same row index, so
 * they must be replaced together. Widgets change layers as they are reused, so code holds on to
 * layer ids and looks the row up again.
 */
#include "editor/ui/layer_panel.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/state/timeline/frame_actions.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/ui/context_menu.h"
#include "editor/ui/layer_menu_rows.h"
#include "editor/ui/qt_text.h"

namespace dad {
namespace {

// Pads to at least two digits: 7 gives "07", 12 stays "12" and 120 stays "120".
std::string twoDigits(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

// Control and Meta both count as ctrl, so either key works for adding to a selection.
ClickModifiers modsOf(Qt::KeyboardModifiers m) {
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier) || m.testFlag(Qt::MetaModifier)};
}

}  // namespace

LayerPanel::LayerPanel(LayersStateView state, WindowText text, LayerPanelHooks hooks, QWidget* parent)
    : QWidget(parent), state_(state), text_(std::move(text)), hooks_(std::move(hooks)) {
  setObjectName("layerPanel");
  // Rows receive handlers_ when they are created, and the first ones are created by the sync()
  // that ends this constructor, so the handlers have to be in place before it.
  buildHandlers();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QHBoxLayout();
  header->setContentsMargins(6, 2, 6, 2);
  header->addStretch(1);
  addGroup_ = new QToolButton(this);
  addLayer_ = new QToolButton(this);
  for (QToolButton* b : {addGroup_, addLayer_}) {
    b->setAutoRaise(true);
    header->addWidget(b);
  }
  column->addLayout(header);
  connect(addGroup_, &QToolButton::clicked, this, [this] { addGroup(state_.layerActions()); });
  connect(addLayer_, &QToolButton::clicked, this, [this] { addLayer(state_.layerActions()); });

  rule_ = new QWidget(this);
  rule_->setObjectName("layerOrderRule");
  auto* ruleLine = new QHBoxLayout(rule_);
  ruleLine->setContentsMargins(8, 2, 8, 2);
  ruleText_ = new QLabel(rule_);
  ruleLine->addWidget(ruleText_);
  rule_->hide();
  column->addWidget(rule_);

  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  list_ = new QWidget(scroll_);
  list_->setObjectName("layerList");
  list_->setFocusPolicy(Qt::StrongFocus);
  list_->installEventFilter(this);
  scroll_->setWidget(list_);
  // The list and the viewport are both watched for resizing: the list's width sets the width of
  // the rows, the viewport's height sets how many are in view.
  scroll_->viewport()->installEventFilter(this);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showRows(); });
  column->addWidget(scroll_, 1);

  // setText() writes to the buttons and the list, so it can run only after they have been built.
  setText(text_);
  connection_ = state_.changed().connect([this] { sync(); });
  sync();
}

LayerPanel::~LayerPanel() {
  // The dialog lies on the window, which may outlive the editing state: it goes with the panel.
  delete properties_.data();
}

void LayerPanel::setText(WindowText text) {
  text_ = std::move(text);
  addGroup_->setText(qs(t("timeline.addGroup")));
  addGroup_->setAccessibleName(addGroup_->text());
  addLayer_->setText(qs(t("timeline.addLayer")));
  addLayer_->setAccessibleName(addLayer_->text());
  list_->setAccessibleName(qs(t("layers.title")));
  for (auto& [id, row] : byId_) row->retranslate(text_);
  // Spare rows are hidden but come back for other layers, so they need the new language too.
  for (LayerRowWidget* row : spare_) row->retranslate(text_);
}

void LayerPanel::buildHandlers() {
  handlers_.press = [this](const std::string& id, QMouseEvent* e) { pressRow(id, e); };
  handlers_.move = [this](const std::string&, QMouseEvent* e) { dragOver(e); };
  handlers_.release = [this](const std::string& id, QMouseEvent* e) { releaseRow(id, e); };
  handlers_.doubleClick = [this](const std::string& id, bool onName) {
    // The presses of the double click have started a drag record; it must not live on under a
    // rename or a dialog.
    endDrag();
    LayerRowWidget* row = rowFor(id);
    if (!row) return;
    // A placement layer is entered wherever it is double-clicked, if that handler is bound.
    // Otherwise the name starts a rename and the rest of the row opens the properties.
    if (row->row().placement && hooks_.parts && hooks_.parts->enter) {
      hooks_.parts->enter(id);
    } else if (onName) {
      row->startRename();
    } else {
      openProperties(id);
    }
  };
  handlers_.contextMenu = [this](const std::string& id, QContextMenuEvent* e) {
    LayerRowWidget* row = rowFor(id);
    // The event's position is relative to the row, while openMenu() wants it relative to the
    // window.
    if (row) openMenu(id, row->mapTo(window(), e->pos()));
    e->accept();
  };
  handlers_.visibility = [this](const std::string& id, bool alt) {
    if (alt)
      state_.toggleSoloLayer(id);
    else
      toggleLayerVisibility(state_.layerActions(), id);
  };
  handlers_.lock = [this](const std::string& id) { toggleLayerLocked(state_.layerActions(), id); };
  handlers_.collapse = [this](const std::string& id) { toggleLayerCollapsed(state_.layerActions(), id); };
  handlers_.rename = [this](const std::string& id, const std::string& name) {
    renameLayer(state_.layerActions(), id, name);
  };
}

LayerRowWidget* LayerPanel::rowFor(const std::string& id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

std::vector<LayerRowWidget*> LayerPanel::rows() const {
  std::vector<LayerRowWidget*> out;
  // placed_ is sorted by row index, which gives the top-first order that the unordered byId_
  // cannot.
  for (const auto& [id, index] : placed_)
    if (LayerRowWidget* row = rowFor(id)) out.push_back(row);
  return out;
}

void LayerPanel::sync() {
  const RenderSnapshotP& snap = state_.snapshot();
  shownRows_ = layerPanelRows(shownLayers(), state_.activeLayerId(), state_.selectedLayerIds(), state_.soloLayerId(),
                              snap->layerOrderRule);
  order_.clear();
  order_.reserve(shownRows_.size());
  for (const LayerPanelRow& r : shownRows_) order_.push_back(r.id);
  // showRows() reads order_ and shownRows_, so both have to be complete before this call.
  lastUpdated_ = showRows();

  if (snap->layerOrderRule) {
    // The frame index counts from 0 and the label from 1: index 4 shows as "f05".
    const std::string nn = twoDigits(snap->layerOrderRule->frameIndex + 1);
    ruleText_->setText(qs(t("frameOrder.rule") + " f" + nn));
    rule_->setToolTip(qs(t("frameOrder.ruleTitle", {nn})));
    rule_->setAccessibleName(ruleText_->text());
  }
  rule_->setVisible(snap->layerOrderRule.has_value());
  // A drag whose rows went away ends.
  if (drag_ && !rowFor(drag_->id)) endDrag();
}

// Answers the layer's row index from the top, or -1 when the panel does not list it.
int LayerPanel::indexOf(const std::string& id) const {
  const auto at = std::find(order_.begin(), order_.end(), id);
  return at == order_.end() ? -1 : static_cast<int>(at - order_.begin());
}

// Takes a hidden row before making a new one. New rows are children of list_, so Qt deletes them
// with it, and spare_ and byId_ hold plain pointers.
LayerRowWidget* LayerPanel::takeRow() {
  if (spare_.empty()) return new LayerRowWidget(handlers_, list_);
  LayerRowWidget* row = spare_.back();
  spare_.pop_back();
  return row;
}

// Works in four steps: choose the rows that need a widget, keep or free the widgets already built,
// fill every chosen row, and move them only if their places changed. The result counts the rows
// whose contents changed, not those that merely moved.
int LayerPanel::showRows() {
  const int count = static_cast<int>(order_.size());
  const LayerRowSpan span =
      layerRowsInView(scroll_->verticalScrollBar()->value(), scroll_->viewport()->height(), count);
  // The rows in view, and those the pointer holds or that are being renamed wherever they are.
  std::vector<std::pair<std::string, int>> wanted;
  for (int i = span.first; i < span.last; ++i) wanted.emplace_back(order_[i], i);
  // A row being dragged or renamed keeps its widget even when scrolled out of view, or the widget
  // would pass to another layer in the middle of the gesture. If its layer has left the list, the
  // index is -1 and the widget is freed like the others.
  for (const auto& [id, row] : byId_) {
    const bool held = (drag_ && drag_->id == id) || row->renaming();
    const int index = held ? indexOf(id) : -1;
    if (index >= 0 && !span.contains(index)) wanted.emplace_back(id, index);
  }
  // byId_ has no order, so the held rows were added in any sequence. Sorting puts them top first
  // and lets the comparison with placed_ below mean something.
  std::sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  std::unordered_map<std::string, LayerRowWidget*> kept;
  // Widgets still wanted are moved out of byId_, so what remains there is surplus.
  for (const auto& [id, index] : wanted) {
    auto it = byId_.find(id);
    if (it == byId_.end()) continue;
    kept.emplace(id, it->second);
    byId_.erase(it);
  }
  // The surplus goes to spare_ before the next loop calls takeRow(), so a scroll can reuse the
  // rows leaving the view for those coming in.
  for (auto& [id, gone] : byId_) {
    gone->hide();
    spare_.push_back(gone);
  }
  for (const auto& [id, index] : wanted)
    if (!kept.count(id)) kept.emplace(id, takeRow());
  byId_ = std::move(kept);

  const RenderSnapshotP& snap = state_.snapshot();
  const CanvasSize canvas = snap->canvasSize ? *snap->canvasSize : CanvasSize{};
  const std::string frame = state_.activeFrameId();
  int updated = 0;
  for (const auto& [id, index] : wanted) {
    LayerRowWidget* row = byId_.at(id);
    const LayerPanelRow& r = shownRows_[index];
    bool changed = row->setRow(r, text_);
    // Groups have no thumbnail. Other layers find their image for the active frame under the key
    // "layer id:frame id", and a missing image or crop is passed on as null.
    if (!r.group) {
      const RenderImageP* image = snap->cels.find(r.id + ":" + frame);
      auto crop = snap->layerCrops.find(r.id);
      // setThumb() stands left of the || so that it still runs when setRow() has already reported
      // a change.
      changed = row->setThumb(image ? *image : nullptr, crop == snap->layerCrops.end() ? nullptr : crop->second,
                              canvas) ||
                changed;
    }
    // A reused widget may still carry the drop mark or dimming of its former layer, so both are
    // set afresh.
    markDrag(row);
    if (changed) ++updated;
  }

  // A reorder, a scroll or a new width moves rows; anything else leaves them, and their slides, be.
  if (wanted == placed_ && list_->width() == placedWidth_) return updated;
  list_->setMinimumHeight(kLayerPanelRowHeight * count);
  std::vector<RowSwapAnimation::Row> places;
  places.reserve(wanted.size());
  for (const auto& [id, index] : wanted) {
    LayerRowWidget* row = byId_.at(id);
    // Every row has the same height, so the index alone gives its place: row 3 starts three row
    // heights down.
    places.push_back({id, row, QRect(0, kLayerPanelRowHeight * index, list_->width(), kLayerPanelRowHeight)});
    row->show();
  }
  // The second argument is true during a drag or playback, when rows should jump to their places
  // at once.
  swap_.place(places, drag_.has_value() || (hooks_.playing && hooks_.playing()));
  placed_ = std::move(wanted);
  placedWidth_ = list_->width();
  return updated;
}

LayerRowWidget* LayerPanel::revealRow(const std::string& id) {
  const int index = indexOf(id);
  if (index < 0) return nullptr;
  // Aims at the middle of the row with a margin of half a row, so the whole row comes into view:
  // for row 4 the middle lies at 4.5 row heights, and the margin covers 4 to 5.
  scroll_->ensureVisible(0, kLayerPanelRowHeight * index + kLayerPanelRowHeight / 2, 0, kLayerPanelRowHeight / 2);
  // The scroll bar signals only when its value changes, so the rows are also built here for the
  // case where nothing had to scroll.
  showRows();
  return rowFor(id);
}

// Sets both marks from drag_ and thereby clears them when there is no drag. The dragged row is
// dimmed only while the pointer is over a different row.
void LayerPanel::markDrag(LayerRowWidget* row) const {
  const bool over = drag_ && row->id() == drag_->over;
  row->setDropZone(over ? drag_->zone : std::nullopt);
  row->setDimmed(drag_ && row->id() == drag_->id && !drag_->over.empty() && drag_->over != drag_->id);
}

void LayerPanel::openProperties(const std::string& id) {
  // dismiss() deletes the old dialog later, from the event loop, so the pointer can be given the
  // new one right away.
  if (properties_) properties_->dismiss();
  properties_ = new LayerPropertiesDialog(state_, text_, id, window());
}

// ---- pointer ---------------------------------------------------------------------------

void LayerPanel::activate(const std::string& id, std::vector<std::string> selection) {
  // An empty id changes the selection and leaves the active layer as it is.
  state_.setSelectedLayerIds(std::move(selection));
  if (!id.empty()) setActiveLayer(state_.layerActions(), id);
}

void LayerPanel::pressRow(const std::string& id, QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  list_->setFocus(Qt::MouseFocusReason);
  // Every left press records a possible drag, which counts as one only after dragOver() has seen
  // enough movement.
  drag_ = Drag{id, event->globalPosition().toPoint(), false, {}, std::nullopt, false};
  const ClickModifiers mods = modsOf(event->modifiers());
  const auto& selected = state_.selectedLayerIds();
  const bool inMany = selected.size() >= 2 && std::find(selected.begin(), selected.end(), id) != selected.end();
  if (!mods.shift && !mods.ctrl && inMany) {
    drag_->deferredClick = true;  // a drag moves the whole selection; a click picks the row
    return;
  }
  // The selection rules may say that the clicked row does not become active; the empty id then
  // passes only the new selection on.
  ClickSelection pick = clickSelection(shownLayers(), shownRows_, selected, state_.activeLayerId(), id, mods);
  activate(pick.activate ? id : std::string(), std::move(pick.selected));
}

void LayerPanel::dragOver(QMouseEvent* event) {
  if (!drag_ || !(event->buttons() & Qt::LeftButton)) return;
  const QPoint global = event->globalPosition().toPoint();
  // The distance matters until it has been passed once. After that the drag stays a drag, even
  // back at its starting point.
  if (!drag_->moved && (global - drag_->start).manhattanLength() < QApplication::startDragDistance()) return;
  drag_->moved = true;
  const QPoint at = list_->mapFromGlobal(global);
  std::string over;
  std::optional<DropZone> zone;
  // A pointer left or right of the list has no target row, so letting go there drops nothing.
  const int index = at.x() >= 0 && at.x() < list_->width() ? layerRowAt(at.y(), static_cast<int>(order_.size())) : -1;
  if (index >= 0) {
    over = order_[index];
    // How far down the row the pointer is, from 0 at its top to 1 at its bottom: at 2.25 row
    // heights the index is 2 and r is 0.25.
    const double r = static_cast<double>(at.y() - kLayerPanelRowHeight * index) / kLayerPanelRowHeight;
    zone = dropZoneAt(shownRows_[index].group, r);
  }
  // While the frame order is edited there are no groups to drop into, so any other row counts as a
  // drop above it.
  if (reorderOnly()) zone = over.empty() || over == drag_->id ? std::nullopt : std::optional(DropZone::Above);
  if (over == drag_->id) zone.reset();
  drag_->over = over;
  drag_->zone = zone;
  for (const auto& [id, row] : byId_) markDrag(row);
  const bool copy = event->modifiers().testFlag(Qt::AltModifier) && !reorderOnly();
  list_->setCursor(copy ? Qt::DragCopyCursor : Qt::DragMoveCursor);
  // Keep the row under the pointer in view near the list's edges.
  const QPoint inView = scroll_->viewport()->mapFromGlobal(global);
  // Within 12 pixels of an edge, or beyond it, the list scrolls 12 pixels per call. Changing the
  // value also runs showRows() through the scroll bar's signal.
  if (inView.y() < 12) scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->value() - 12);
  if (inView.y() > scroll_->viewport()->height() - 12)
    scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->value() + 12);
}

void LayerPanel::releaseRow(const std::string& id, QMouseEvent* event) {
  if (!drag_ || event->button() != Qt::LeftButton) return;
  dragOver(event);
  // A copy is needed because endDrag() clears drag_, and it has to be cleared before the drop or
  // click below changes the state.
  Drag drag = *drag_;
  endDrag();
  if (drag.over.empty() || drag.over == drag.id || !drag.zone) {
    // The click put off by pressRow() happens now if the pointer did not become a drag or ended on
    // its own row. The selection shrinks to this one layer.
    if (drag.deferredClick && (!drag.moved || drag.over == drag.id)) activate(id, {id});
    return;
  }
  const bool copy = event->modifiers().testFlag(Qt::AltModifier) && !reorderOnly();
  auto drop = resolveLayerDrop(shownLayers(), state_.selectedLayerIds(), drag.id, drag.over, *drag.zone,
                               reorderOnly(), copy);
  if (drop) runDrop(*drop, copy);
}

// Also fine without a drag. drag_ is cleared before the loop, because markDrag() reads it to
// decide whether to remove the marks.
void LayerPanel::endDrag() {
  drag_.reset();
  list_->unsetCursor();
  for (const auto& [id, row] : byId_) markDrag(row);
}

// Answers a copy in the order shown, so that selection and drop rules work on the same sequence
// the user sees.
std::vector<LayerView> LayerPanel::shownLayers() const {
  const std::vector<LayerView>& layers = state_.snapshot()->layers;
  const auto order = frameOrder();
  return order ? layersInOrder(layers, *order) : layers;
}

void LayerPanel::runDrop(const LayerDrop& drop, bool copy) {
  // The frame-order hook takes the drop alone and gets no parent, since that mode does not change
  // the tree.
  if (reorderOnly()) {
    if (hooks_.dragFrameOrder) hooks_.dragFrameOrder(drop.anchor, drop.index, drop.ids);
    return;
  }
  LayerActions& actions = state_.layerActions();
  if (copy) {
    auto copied = copyLayerTo(actions, drop.anchor, drop.index, drop.parentId, drop.ids);
    if (!copied) reportFailure(copied.error());
    return;
  }
  moveLayerTo(actions, drop.anchor, drop.index, drop.parentId, drop.ids);
}

// ---- keys ------------------------------------------------------------------------------

bool LayerPanel::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == list_ || watched == scroll_->viewport()) && event->type() == QEvent::Resize) showRows();
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    // The list holds the focus, not the panel, so its keys are passed on by hand. Whether
    // keyPressEvent() accepted the event decides if it stops here.
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return event->isAccepted();
  }
  return QWidget::eventFilter(watched, event);
}

void LayerPanel::keyPressEvent(QKeyEvent* event) {
  const std::string active = state_.activeLayerId();
  const auto at = std::find(order_.begin(), order_.end(), active);
  const bool alt = event->modifiers().testFlag(Qt::AltModifier);
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  const int key = event->key();
  // Accepted up front, so a handled key stops here even if it had no effect, such as a step that
  // has nowhere to go. The ignore() at the end lets other keys travel on.
  event->accept();
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && alt) {
    const bool copy = shift && !reorderOnly();
    auto drop = stepLayerDrop(shownLayers(), state_.selectedLayerIds(), active, key == Qt::Key_Up,
                              reorderOnly(), copy);
    if (drop) runDrop(*drop, copy);
    return;
  }
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && at != order_.end()) {
    // The ends of the list do not wrap: with rows a, b, c, Down on c picks c again and Up on a
    // picks a.
    auto next = key == Qt::Key_Up ? (at == order_.begin() ? at : at - 1) : (at + 1 == order_.end() ? at : at + 1);
    const std::string id = *next;  // the activation re-reads the rows
    activate(id, {id});
    revealRow(id);
    return;
  }
  if (key == Qt::Key_F2 && at != order_.end()) {
    // The active layer may be scrolled out of view and have no widget, so its row is revealed
    // before it is renamed.
    if (LayerRowWidget* row = revealRow(active)) row->startRename();
    return;
  }
  if (key == Qt::Key_Menu && at != order_.end()) {
    if (LayerRowWidget* row = revealRow(active)) openMenu(active, row->mapTo(window(), QPoint(row->width() / 2, row->height() / 2)));
    return;
  }
  event->ignore();
}

// ---- the menu --------------------------------------------------------------------------

void LayerPanel::openMenu(const std::string& id, QPoint windowPos) {
  endDrag();
  std::vector<std::string> selection = selectionForMenu(state_.selectedLayerIds(), id);
  // The selection is passed as a copy here, since the menu input below takes it over.
  activate(id, selection);
  const LayerMenuInput in =
      layerMenuInputOf(state_, std::move(selection), id, hooks_.parts.has_value(), hooks_.shortcut);
  // The callbacks capture the panel and the parts pointer leads into hooks_, so the menu's rows
  // may run only while the panel exists.
  const LayerMenuRunner runner{
      state_,
      hooks_.parts ? &*hooks_.parts : nullptr,
      [this](const std::string& layerId) {
        if (LayerRowWidget* row = revealRow(layerId)) row->startRename();
      },
      [this](const std::string& layerId) { openProperties(layerId); },
      text_,
      [this](const std::string& text, bool error) { showNotice(text, error); },
      [this](std::string_view message) { reportFailure(std::string(message)); }};
  ContextMenuService* menus = hooks_.menus;
  if (!menus) {
    // The panel's own menu service is made at the first menu that needs it and kept for later
    // ones.
    if (!ownMenus_) ownMenus_ = std::make_unique<ContextMenuService>(window());
    menus = ownMenus_.get();
  }
  menus->open(windowPos, layerMenuRows(runner, layerMenu(in, text_)));
}

void LayerPanel::showNotice(const std::string& text, bool error) {
  if (hooks_.notice) hooks_.notice(text, error);
}

// Without an opError hook the message becomes an error notice, and without a notice hook either it
// is dropped.
void LayerPanel::reportFailure(const std::string& message) {
  if (hooks_.opError)
    hooks_.opError(message);
  else
    showNotice(message, true);
}

}  // namespace dad
