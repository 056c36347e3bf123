// The timeline's layer-name column: each row's controls painted and pressed, the
// opacity badge's drag and popover, the outline badge's popover, the titles, and the
// slide of rows that traded places.
#include <algorithm>
#include <cmath>
#include <memory>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QEasingCurve>

#include "editor/state/layers/layer_actions.h"
#include "editor/state/layers/layer_properties_rules.h"
#include "editor/ui/outline_editor.h"
#include "editor/ui/popover.h"
#include "editor/ui/row_glyph.h"
#include "editor/ui/timeline_cells.h"
#include "editor/ui/timeline_view.h"

namespace dad {

namespace {

// Rounds instead of truncating, since a product can fall just short of a whole number: 0.29 * 100
// comes out slightly under 29 and would be cut to 28.
int percentOf(double opacity) { return static_cast<int>(std::lround(opacity * 100)); }

// A layer without a kind counts as an image layer; a group carries a kind and so gets no
// alpha-lock mark or opacity badge from nameSpots.
bool imageLayer(const LayerView& layer) { return !layer.kind; }

}  // namespace

// Painting, titles and presses all take their boxes from here, so a press lands on the control
// that was drawn. The shape holds only what this row shows, and nameRowSpots lays it out within
// the current column width.
std::vector<NameSpotBox> TimelineGrid::nameSpots(const TimelineRow& row) const {
  const LayerView& layer = *row.layer;
  NameRowShape shape;
  shape.depth = row.depth;
  shape.clipped = layer.clipped;
  shape.group = layer.kind == "group";
  shape.placement = layer.placement.has_value();
  shape.alphaLocked = imageLayer(layer) && layer.alphaLocked;
  // The limit matches the rounding in percentOf: 0.994 gives a 99% badge, while 0.995 would round
  // to 100 and gets none. A badge reading 100% therefore never appears.
  if (imageLayer(layer) && layer.opacity < 0.995) shape.opacityPercent = percentOf(layer.opacity);
  if (layer.outline) shape.outlineWidth = layer.outline->width;
  return nameRowSpots(shape, nameWidth_);
}

// The spots are kept in a local because findSpot returns a pointer to one of them. The pointer is
// used unchecked, so the layout has to include a Name spot for every row.
int TimelineGrid::nameLeft(const TimelineRow& row) const {
  const auto spots = nameSpots(row);
  return findSpot(spots, NameSpot::Name)->left;
}

// Climbs the parent chain and stops at the first locked ancestor. The layer's own lock is not
// counted, so callers can tell an inherited lock from one the row can open. With an unlocked group
// inside a locked one, a layer in the inner group still gives true. A parent that is not in
// viewById_ ends the climb as not locked.
bool TimelineGrid::lockedByGroup(const LayerView& layer) const {
  for (auto parent = layer.parentId; parent;) {
    const auto found = viewById_.find(*parent);
    if (found == viewById_.end()) return false;
    if (found->second->locked) return true;
    parent = found->second->parentId;
  }
  return false;
}

// Gives the clipId that paintNames compares with each other row's placement. There is none when
// the active layer is unknown or is not a placement, and then no row gets the stripe.
std::optional<std::string> TimelineGrid::highlightedPart() const {
  const auto active = viewById_.find(activeLayer_);
  if (active == viewById_.end() || !active->second->placement) return std::nullopt;
  return active->second->placement->clipId;
}

void TimelineGrid::paintNames(QPainter& p, IndexSpan rowSpan) {
  const QPalette& pal = palette();
  const auto& selected = owner_.deps().editing.selectedLayerIds();
  const auto& solo = owner_.deps().editing.soloLayerId();
  const auto part = highlightedPart();
  for (int r = rowSpan.first; r < rowSpan.last; ++r) {
    const TimelineRow& row = rows_[static_cast<std::size_t>(r)];
    const LayerView& layer = *row.layer;
    // Only the painted rectangle slides; nameRect keeps giving the row's final place, which is
    // what pressName uses.
    const QRect rect = nameRect(r).translated(0, rowSlide(r));
    const bool active = layer.id == activeLayer_;
    const bool picked = std::ranges::find(selected, layer.id) != selected.end();
    // The active row is tinted with the accent over the window colour, so its text stays
    // readable in the light and the dark theme alike.
    QColor activeTint = pal.color(QPalette::Highlight);
    activeTint.setAlphaF(0.35f);
    // An opaque base goes down first even for the active row, because the tint over it is
    // translucent. A row that is both active and selected shows the active look only.
    p.fillRect(rect, picked && !active ? pal.color(QPalette::AlternateBase) : pal.color(QPalette::Window));
    if (active) p.fillRect(rect, activeTint);
    // Other placements of the active layer's part.
    if (!active && part && layer.placement && layer.placement->clipId == *part)
      p.fillRect(QRect(rect.left(), rect.top() + 4, 3, rect.height() - 8), pal.color(QPalette::Highlight));
    const int mid = rect.top() + rect.height() / 2;
    const bool inherited = lockedByGroup(layer);
    for (const NameSpotBox& spot : nameSpots(row)) {
      // A 16 px high box centred on the row's middle; the name alone uses the full row height.
      const QRect box(rect.left() + spot.left, mid - 8, spot.width, 16);
      // Set again for each spot, because the Name case may leave the pen in the placeholder colour
      // for a hidden layer.
      p.setPen(pal.color(QPalette::Text));
      switch (spot.spot) {
        case NameSpot::ClipMark:
          p.drawText(box, Qt::AlignCenter, QStringLiteral("↳"));
          break;
        case NameSpot::Visibility:
          // Solo wins over the visibility flag, so the soloed layer shows the solo glyph even when
          // it is itself hidden.
          paintRowGlyph(p, solo && *solo == layer.id ? RowGlyph::Solo : layer.visible ? RowGlyph::Eye : RowGlyph::EyeOff,
                        QRectF(box).center(), pal.color(QPalette::Text));
          break;
        case NameSpot::Lock:
          // Locked by a group above: shown, but not this row's to open.
          paintRowGlyph(p, layer.locked || inherited ? RowGlyph::Lock : RowGlyph::Unlock, QRectF(box).center(),
                        pal.color(inherited ? QPalette::PlaceholderText : QPalette::Text));
          break;
        case NameSpot::Collapse:
          paintRowGlyph(p, layer.collapsed ? RowGlyph::FoldClosed : RowGlyph::FoldOpen, QRectF(box).center(),
                        pal.color(QPalette::Text));
          break;
        case NameSpot::PartMark:
          p.drawText(box, Qt::AlignCenter, QStringLiteral("◆"));
          break;
        case NameSpot::AlphaMark:
          p.drawText(box, Qt::AlignCenter, QStringLiteral("α"));
          break;
        case NameSpot::Outline:
          p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(layer.outline->width) + "px");
          break;
        case NameSpot::Opacity:
          p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(percentOf(layer.opacity)) + "%");
          break;
        case NameSpot::Name: {
          QString name = QString::fromStdString(layer.name);
          if (solo && *solo == layer.id) name += QStringLiteral(" ◎");
          p.setPen(layer.visible ? pal.color(QPalette::Text) : pal.color(QPalette::PlaceholderText));
          // The name is elided to the spot's width, so a long one cannot run into the controls
          // laid out beside it. The solo mark is part of the elided text and may be cut off with
          // it.
          p.drawText(QRect(rect.left() + spot.left, rect.top(), spot.width, rect.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(font()).elidedText(name, Qt::ElideRight, spot.width));
          break;
        }
      }
    }
    p.setPen(pal.color(QPalette::Midlight));
    p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
  }
}

// x counts from the row's left edge. A point on no spot is treated as the name, and spots without
// a title of their own also get the general row hint.
QString TimelineGrid::nameTip(int r, int x) const {
  const TimelineRow& row = rows_[static_cast<std::size_t>(r)];
  const LayerView& layer = *row.layer;
  std::string tip;
  switch (nameSpotAt(nameSpots(row), x).value_or(NameSpot::Name)) {
    case NameSpot::ClipMark: tip = owner_.text("timeline.layerUnclip"); break;
    case NameSpot::AlphaMark: tip = owner_.text("timeline.layerAlphaUnlock"); break;
    case NameSpot::Opacity: tip = owner_.text("timeline.layerOpacityHint", {std::to_string(percentOf(layer.opacity))}); break;
    case NameSpot::Outline:
      tip = owner_.text("timeline.layerOutlineHint", {std::to_string(layer.outline ? layer.outline->width : 0)});
      break;
    case NameSpot::Lock:
      // Only an inherited lock has its own title; a lock the row can toggle itself falls through
      // to the row hint.
      if (lockedByGroup(layer)) {
        tip = owner_.text("timeline.layerLockedInherited");
        break;
      }
      [[fallthrough]];
    default: tip = owner_.text("timeline.layerRowHint", {layer.name});
  }
  return QString::fromStdString(tip);
}

// Controls act and return without touching the selection or the active layer; only a press that
// reaches the end of the switch counts as a press on the row. The pointer's x is used directly as
// the offset in the row, which relies on the name column starting at the viewport's left edge.
void TimelineGrid::pressName(QMouseEvent* event, const Hit& hit) {
  const TimelineRow& row = rows_[static_cast<std::size_t>(hit.row)];
  LayerActions& layers = owner_.deps().editing.layerActions();
  // A copy, so the id does not depend on rows_ or the snapshot's layer staying in place while the
  // actions run.
  const std::string id = row.layer->id;
  const QPoint pos = event->position().toPoint();
  switch (nameSpotAt(nameSpots(row), pos.x()).value_or(NameSpot::Name)) {
    case NameSpot::Visibility:
      if (event->modifiers() & Qt::AltModifier) return owner_.deps().editing.toggleSoloLayer(id);
      return toggleLayerVisibility(layers, id);
    case NameSpot::Lock:
      // Under a locked group the press is still consumed, so it neither changes the layer's own
      // lock nor selects the row.
      if (!lockedByGroup(*row.layer)) toggleLayerLocked(layers, id);
      return;
    case NameSpot::Collapse: return toggleLayerCollapsed(layers, id);
    case NameSpot::ClipMark: return toggleLayerClipped(layers, id);
    case NameSpot::AlphaMark: return toggleLayerAlphaLocked(layers, id);
    case NameSpot::Opacity:
      // The press changes no opacity yet. moveOpacityDrag follows the pointer from here, and
      // finishOpacityDrag decides whether it was a drag or a click.
      opacityDrag_ = OpacityDrag{id, pos.x(), row.layer->opacity, false};
      return;
    case NameSpot::Outline: {
      const auto spots = nameSpots(row);
      const NameSpotBox* badge = findSpot(spots, NameSpot::Outline);
      const QRect rect = nameRect(hit.row);
      // The popover belongs to the window, so the badge's place is mapped from viewport to window
      // coordinates.
      const QRect at(viewport()->mapTo(window(), QPoint(rect.left() + badge->left, rect.top())),
                     QSize(badge->width, rect.height()));
      TimelineView& owner = owner_;
      openOutlinePopover(owner_.deps().editing.layers(),
                         [&owner](std::string_view key, const std::vector<std::string>& args) { return owner.text(key, args); },
                         id, window(), at);
      return;
    }
    default: break;
  }
  const Qt::KeyboardModifiers mods = event->modifiers();
  const ClickModifiers click{static_cast<bool>(mods & Qt::ShiftModifier), static_cast<bool>(mods & Qt::ControlModifier)};
  // While a frame's order is being edited, Shift and Ctrl are ignored and the press goes on as a
  // plain one. Otherwise a modified click only changes the selection and returns before a row drag
  // can begin.
  if ((click.shift || click.ctrl) && !orderTarget_) {
    const auto& editing = owner_.deps().editing;
    const auto shown = layerPanelRows(snap_->layers, activeLayer_, editing.selectedLayerIds(), editing.soloLayerId(),
                                      snap_->layerOrderRule);
    ClickSelection pick = clickSelection(snap_->layers, shown, editing.selectedLayerIds(), activeLayer_, id, click);
    // The active layer changes before the selection is written, so the picked selection is the one
    // that stands.
    if (pick.activate) setActiveLayer(layers, id);
    editing.setSelectedLayerIds(std::move(pick.selected));
    return;
  }
  setActiveLayer(layers, id);
  // Editing a frame's order leaves the selection alone; a plain press otherwise reduces it to this
  // row.
  if (!orderTarget_) owner_.deps().editing.setSelectedLayerIds({id});
  rowDrag_ = RowDrag{id, gridPointOf(pos), false, orderTarget_.has_value(), -1, DropZone::Above, false};
}

// Needs opacityDrag_ to be set. As long as followOpacityDrag gives no value, neither the cursor
// nor the layer changes. The final argument is true for these running steps and false for the
// value set on release.
void TimelineGrid::moveOpacityDrag(QPoint pos) {
  OpacityDrag& drag = *opacityDrag_;
  const std::optional<double> opacity = followOpacityDrag(drag, pos.x());
  if (!opacity) return;
  viewport()->setCursor(Qt::SizeHorCursor);
  setLayerOpacity(owner_.deps().editing.layerActions(), drag.layerId, *opacity, true);
}

void TimelineGrid::finishOpacityDrag(QPoint pos) {
  const OpacityDrag drag = *opacityDrag_;
  // The gesture is cleared before the layer is changed or the popover opened, so neither runs with
  // a drag still marked as active. The copy keeps the layer id and start values usable.
  opacityDrag_.reset();
  if (const std::optional<double> opacity = endOpacityDrag(drag, pos.x())) {
    setLayerOpacity(owner_.deps().editing.layerActions(), drag.layerId, *opacity, false);
    return;
  }
  // No value from endOpacityDrag means the press was a click on the badge, which opens the popover
  // at the pointer.
  openOpacityPopover(drag.layerId, viewport()->mapTo(window(), pos));
}

void TimelineGrid::openOpacityPopover(const std::string& layerId, QPoint at) {
  const auto found = viewById_.find(layerId);
  if (found == viewById_.end()) return;
  QWidget* frame = window();
  // The close callback has to be passed to the constructor before the popover exists, so it
  // reaches it through this shared holder, filled in right after. The QPointer inside turns null
  // once the popover is deleted, which makes a later call harmless.
  auto kept = std::make_shared<QPointer<Popover>>();
  auto* box = new Popover(frame, nullptr, [kept] {
    if (!*kept) return;
    (*kept)->hide();
    (*kept)->deleteLater();
  });
  *kept = box;
  box->setObjectName("opacityPopover");
  box->setFixedWidth(kOpacityPopoverWidth);
  auto* column = new QVBoxLayout(box);
  auto* head = new QHBoxLayout();
  head->addWidget(new QLabel(QString::fromStdString(owner_.text("timeline.layerOpacity")), box), 1);
  auto* value = new QLabel(box);
  value->setObjectName("opacityValue");
  head->addWidget(value);
  column->addLayout(head);
  auto* slider = new QSlider(Qt::Horizontal, box);
  // The popover offers 10 to 100 percent. A layer at 5% opens with the slider at 10 but keeps its
  // 5% until the slider's value changes.
  slider->setRange(10, 100);
  slider->setAccessibleName(QString::fromStdString(owner_.text("timeline.layerOpacity")));
  column->addWidget(slider);
  auto* presets = new QHBoxLayout();
  std::vector<QToolButton*> buttons;
  for (int n : kOpacityPresets) {
    auto* preset = new QToolButton(box);
    preset->setText(QString::number(n));
    preset->setAccessibleName(QString::number(n) + "%");
    preset->setCheckable(true);
    presets->addWidget(preset);
    buttons.push_back(preset);
    connect(preset, &QToolButton::clicked, slider, [slider, n] { slider->setValue(n); });
  }
  column->addLayout(presets);
  auto* note = new QLabel(QString::fromStdString(owner_.text("timeline.layerOpacityViewOnly")), box);
  note->setWordWrap(true);
  column->addWidget(note);
  // Buttons were added in the order of kOpacityPresets, so index i names the same preset in both.
  // A value between presets leaves them all unchecked.
  auto show = [value, buttons](int percent) {
    value->setText(QString::number(percent) + "%");
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->setChecked(kOpacityPresets[i] == percent);
  };
  const int start = std::clamp(percentOf(found->second->opacity), 10, 100);
  // Set before valueChanged is connected, so opening the popover never writes an opacity. For the
  // same reason the label and buttons need the direct show call that follows.
  slider->setValue(start);
  show(start);
  // The slider's handler keeps this pointer, so the layer actions must outlive the popover. The
  // layer id is copied into the handler, and the connection ends with the box.
  LayerActions* layers = &owner_.deps().editing.layerActions();
  // The handle, the keyboard and the presets all change the layer through this one handler; 45 on
  // the slider is stored as 0.45.
  connect(slider, &QSlider::valueChanged, box, [layers, layerId, show](int percent) {
    show(percent);
    setLayerOpacity(*layers, layerId, percent / 100.0);
  });
  box->place();
  const PopoverSpot spot = opacityPopoverAt(at.x(), at.y(), frame->width(), frame->height());
  // Moved after place(), so the spot worked out from the pointer and the window's size is the one
  // that holds.
  box->move(spot.x, spot.y);
  // Gives the slider the keyboard at once, so arrow keys change the opacity without a click first.
  slider->setFocus(Qt::PopupFocusReason);
}

}  // namespace dad

namespace dad {

// Compares the rows' order with the one seen last time and, if the gate allows, starts one
// animation that every moved row shares. Needs rowIds_ to hold the new order already.
void TimelineGrid::slideSwappedRows() {
  const std::vector<RowMove> moves = rowSwapMoves(swapIds_, rowIds_);
  // Remembered before any early return, so a swap whose slide is refused is not animated by a
  // later call.
  swapIds_ = rowIds_;
  if (moves.empty()) return;
  if (slide_) slide_->stop();
  // Stopping an animation by hand does not emit finished, so its offsets are cleared here. If the
  // gate then refuses, rows stand in their new places at once.
  slideFrom_.clear();
  RowSwapGate gate{kRowSwapMs, owner_.reducedMotion(), owner_.playing() || rowDrag_.has_value(), std::nullopt};
  // Before the first slide the timer is invalid and the gate gets no elapsed time.
  if (lastSlide_.isValid()) gate.msSinceLastStart = lastSlide_.elapsed();
  if (!rowSwapAllowed(gate)) return;
  // The offset points back to the old place: a row going from 2 to 1 starts one row height below
  // its new place and moves up.
  for (const RowMove& move : moves) slideFrom_.emplace(move.id, (move.from - move.to) * kLayerRowHeight);
  auto* slide = new QVariantAnimation(this);
  slide->setDuration(kRowSwapMs);
  slide->setEasingCurve(QEasingCurve::OutCubic);
  slide->setStartValue(1.0);
  slide->setEndValue(0.0);
  connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& left) {
    slideLeft_ = left.toDouble();
    viewport()->update();
  });
  // Runs only when the slide reaches its end; clearing the offsets lets rowSlide return early
  // again.
  connect(slide, &QVariantAnimation::finished, this, [this] {
    slideFrom_.clear();
    slideLeft_ = 0;
    viewport()->update();
  });
  slideLeft_ = 1;
  slide_ = slide;
  // Restarted only for slides that really start, so refused ones do not count towards the gate's
  // elapsed time.
  lastSlide_.start();
  // The animation deletes itself when it ends or is stopped, and slide_ then turns null, which is
  // why it is a QPointer.
  slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// Scales the row's starting offset by the share still left. A row that went from 1 to 3 starts two
// row heights above its place, and with slideLeft_ at 0.25 it is still half a row height above.
// Rows that did not move, or are out of range, give 0.
int TimelineGrid::rowSlide(int row) const {
  if (slideFrom_.empty() || row < 0 || row >= static_cast<int>(rowIds_.size())) return 0;
  const auto found = slideFrom_.find(rowIds_[static_cast<std::size_t>(row)]);
  return found == slideFrom_.end() ? 0 : static_cast<int>(std::lround(found->second * slideLeft_));
}

}  // namespace dad
