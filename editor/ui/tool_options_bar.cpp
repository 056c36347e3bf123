/*
 * Builds the row of controls for the current tool and keeps it showing the editor's state.
 * rebuild() follows the layout that barLayoutFor() gives, and the add functions create widgets and
 * append closures to syncs_ that copy state into them. A state change or new inputs lead to
 * refresh(), which rebuilds only if shapeKey() has changed and then runs the syncs, so that
 * widgets otherwise stay and just take new values. Clicks go the other way, into state_, the
 * settings or the handlers. The library of saved brushes is a separate box over the window, with
 * qApp filtered while it is open.
 */
#include "editor/ui/tool_options_bar.h"

#include <nlohmann/json.hpp>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

#include "editor/core/colour/dither.h"
#include "editor/core/model/document.h"
#include "editor/core/raster/bitmap_font.h"
#include "editor/state/render_snapshot.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/tools/tool_options_bar_rules.h"
#include "editor/ui/changed_only.h"
#include "editor/ui/number_stepper.h"
#include "editor/ui/segmented_control.h"
#include "editor/ui/shake.h"

namespace dad {

// The brush size number: dragged sideways it changes the size by 1 per 4 px.
class BrushSizeScrub : public QLabel {
 public:
  BrushSizeScrub(std::function<int()> size, std::function<void(int)> set, QWidget* parent)
      : QLabel(parent), size_(std::move(size)), set_(std::move(set)) {
    setCursor(Qt::SizeHorCursor);
    setAlignment(Qt::AlignCenter);
    setMinimumWidth(22);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // Each move is measured from the press and the size at that moment, not from the move before.
    // Steps too short to change the size thus add up, and rounding does not pile up over a long
    // drag.
    start_ = {event->position().x(), size_()};
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!start_) return;
    const int size = draggedBrushSize(start_->second, event->position().x() - start_->first);
    // Many moves end on the same size; comparing with the current one spares the state a change
    // for each of them.
    if (size != size_()) set_(size);
  }
  void mouseReleaseEvent(QMouseEvent*) override { start_.reset(); }

 private:
  std::function<int()> size_;
  std::function<void(int)> set_;
  std::optional<std::pair<double, int>> start_;
};

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// Every set cell becomes a square of `cell` pixels and the rest stays transparent: a 5 by 5
// picture with cell 2 gives a pixmap of 10 by 10. The colour is fixed when the icon is made.
QIcon pictureIcon(const CellPicture& picture, int cell, const QColor& color) {
  QPixmap pixmap(picture.w * cell, picture.h * cell);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  for (int y = 0; y < picture.h; ++y)
    for (int x = 0; x < picture.w; ++x)
      if (picture.at(x, y)) painter.fillRect(x * cell, y * cell, cell, cell, color);
  return QIcon(pixmap);
}

QIcon chipIcon(const std::string& color) {
  QPixmap pixmap(10, 10);
  // Cut to the first seven characters, "#rrggbb", because QColor reads a nine-character name as
  // alpha first, while the colours here carry alpha in the last two digits.
  pixmap.fill(QColor(q(color.substr(0, 7))));
  return QIcon(pixmap);
}

// Two chips side by side with a pixel between: a ramp's first and last colours.
QIcon chipPairIcon(const std::string& first, const std::string& last) {
  QPixmap pixmap(21, 10);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.fillRect(0, 0, 10, 10, QColor(q(first.substr(0, 7))));
  painter.fillRect(11, 0, 10, 10, QColor(q(last.substr(0, 7))));
  return QIcon(pixmap);
}

// The brush's cells, one pixel each, scaled into a box without smoothing.
QIcon brushIcon(const CustomBrush& brush, int box) {
  // A side of at least 1 keeps the image from being null when a brush has no width or height, so
  // that it can still be filled and scaled.
  QImage image(std::max(1, brush.w), std::max(1, brush.h), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < brush.h; ++y)
    for (int x = 0; x < brush.w; ++x) {
      // Cells are stored row by row, and there must be w * h of them: in a brush 4 wide, x = 1 and
      // y = 2 is cell 9. A cell without a value stays transparent.
      const auto& cell = brush.cells[static_cast<std::size_t>(y * brush.w + x)];
      if (!cell) continue;
      QColor color(q(cell->substr(0, 7)));
      // Nine characters mean a colour with alpha, whose last two are read as hex: "#ff000080"
      // gives an alpha of 128.
      if (cell->size() == 9) color.setAlpha(q(cell->substr(7)).toInt(nullptr, 16));
      image.setPixelColor(x, y, color);
    }
  const double scale = brushPreviewScale(box, brush.w, brush.h);
  const QImage shown = image.scaled(brushPreviewSide(brush.w, scale), brushPreviewSide(brush.h, scale),
                                    Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QPixmap pixmap(box, box);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  // Centred by half the space left over: a picture 16 px wide in a box of 22 starts at x = 3.
  painter.drawImage((box - shown.width()) / 2, (box - shown.height()) / 2, shown);
  return QIcon(pixmap);
}

// What a brush's picture is drawn from.
QString brushKey(const CustomBrush& brush) {
  // All cells go into the key, so that a brush redrawn under the same id still gets a new icon. A
  // brush "b" of 2 by 1 with one red and one empty cell gives "b/2x1/#ff0000/".
  std::string key = brush.id + "/" + std::to_string(brush.w) + "x" + std::to_string(brush.h);
  for (const auto& cell : brush.cells) key += "/" + cell.value_or("");
  return q(key);
}

// Each new refusal mark shakes its button once; the same mark again leaves it still.
void markRefused(QWidget* segment, int nonce) {
  // The last mark is kept on the widget. A mark of 0 is stored but does not shake, which makes the
  // next refusal count as new: the marks 3, 3, 0, 3 shake twice, at the first and the last.
  if (segment->property("refused") == QVariant(nonce)) return;
  segment->setProperty("refused", nonce);
  if (nonce) playShake(segment);
}

// Kinds are plain numbers here: 0 is the pen, 1 the fill and anything else the shape. inkOf(),
// addInk() and the loop in shapeKey() rely on the same order.
InkTool inkKind(int kind) { return kind == 0 ? InkTool::Pen : kind == 1 ? InkTool::Fill : InkTool::Shape; }

Ink inkOf(const InkSettings& inks, int kind) {
  return kind == 0 ? inks.inks.pen : kind == 1 ? inks.inks.fill : inks.inks.shape;
}

// Null both when no ramp is active and when the active id is not in the snapshot, so callers treat
// the two alike. The pointer leads into the snapshot; the syncs therefore look the ramp up on each
// run and do not keep it.
const RampView* activeRamp(const ToolsStateView& state) {
  const auto& id = state.activeRampId();
  if (!id) return nullptr;
  for (const RampView& ramp : state.snapshot()->ramps)
    if (ramp.id == *id) return &ramp;
  return nullptr;
}

bool hasMirror(const ToolsStateView& state, std::string_view axis) {
  const auto& symmetry = state.symmetry();
  if (!symmetry) return false;
  return std::ranges::find(symmetry->mirrors, axis) != symmetry->mirrors.end();
}

}  // namespace

ToolOptionsBar::ToolOptionsBar(ToolsStateView state, SettingsSource settings, WindowText text, IconSource icons,
                               QWidget* parent)
    : QWidget(parent), state_(state), settings_(std::move(settings)), text_(std::move(text)), icons_(std::move(icons)) {
  setObjectName("toolOptionsBar");
  setFixedHeight(32);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(8, 2, 8, 2);
  row_->setSpacing(6);
  connection_ = state_.changed().connect([this] {
    // Later, so that a control that reported the change is not replaced under itself.
    if (refreshQueued_) return;
    // Set until refresh() runs, so several changes in one turn of the event loop cost one refresh.
    // With `this` as its context, the queued call is dropped if the bar is destroyed first.
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
  });
  refresh();
}

// The library box is a child of the window and not of the bar, so it would stay on screen without
// this.
ToolOptionsBar::~ToolOptionsBar() {
  closeLibrary();
}

// Without a text source the key itself is shown. addText() also takes a text equal to its key as a
// sign that there is none.
QString ToolOptionsBar::textFor(std::string_view key, const std::vector<std::string>& args) const {
  return q(text_ ? text_(key, args) : std::string(key));
}

// Null when there is no source. Callers must test the type before they read a value, as get() on
// the wrong type throws.
Json ToolOptionsBar::setting(std::string_view key) const { return settings_ ? settings_(key) : Json(); }

void ToolOptionsBar::writeSetting(std::string_view key, const Json& value) {
  if (handlers.writeSetting) handlers.writeSetting(key, value);
}

// Refreshes at once and not through the queue. A control whose own signal led here may be taken
// out of the row by this, but it lives on until the event loop deletes it.
void ToolOptionsBar::setInputs(ToolBarInputs inputs) {
  inputs_ = std::move(inputs);
  refresh();
}

// Names everything that decides which widgets the row holds. With a cube, a sized brush, no tiling
// and no lacking characters it reads as the tool's name, then "|cube|sized", three ink numbers and
// "|notile". A new condition on whether a control exists has to be added here, or the row keeps
// its old controls; a mere value belongs in a sync instead.
std::string ToolOptionsBar::shapeKey() const {
  const ToolOptions& options = state_.toolOptions();
  const bool ramp = activeRamp(state_) != nullptr;
  std::string key{toolName(state_.currentTool())};
  key += options.isoShapeKind == IsoShapeKind::Cube ? "|cube" : "|solid";
  key += options.brushes.pen.kind == BrushKind::Custom ? "|custom" : "|sized";
  // The shown ink counts, not the stored one: shownInk() also takes into account whether there is
  // a ramp, so gaining or losing one can change the row.
  for (int kind = 0; kind < 3; ++kind) key += "|" + std::to_string(int(shownInk(inkOf(options.inks, kind), ramp)));
  key += state_.tile() ? "|tile" : "|notile";
  key += inputs_.missingChars.empty() ? "" : "|missing";
  return key;
}

void ToolOptionsBar::refresh() {
  // Cleared first, so that a change reported during the refresh queues another one and is not
  // lost.
  refreshQueued_ = false;
  // The library belongs to tools that can use saved brushes; a switch to another tool closes it.
  if (library_ && !toolTraits(state_.currentTool()).savedBrush) closeLibrary();
  // Refilling replaces all the widgets in the box, the rename field included, so it waits while a
  // name is being typed.
  if (library_ && !renaming_) fillLibrary();
  // The syncs run after the rebuild because new widgets come up without their marks and values.
  if (shapeKey() != shownShape_) rebuild();
  syncAll();
}

// Handlers that write a setting call this themselves, so the row does not depend on state_
// reporting a change for it.
void ToolOptionsBar::syncAll() {
  for (const Sync& sync : syncs_) sync.run();
}

void ToolOptionsBar::rebuild() {
  // Typing can itself lead to a rebuild: the first character that the font lacks adds "|missing"
  // to the key. The focus is therefore noted before the old field goes.
  const bool hadFocus = textField_ && textField_->hasFocus();
  const int cursor = textField_ ? textField_->cursorPosition() : 0;
  // The closures hold plain pointers to the widgets removed below, so they have to go first.
  syncs_.clear();
  closeLibrary();  // its button goes with the row
  // takeAt() hands over the layout item but leaves its widget a child of the bar, so both need
  // removing. Hiding comes at once, since deleteLater() would leave the old widget in view until
  // the event loop runs. The stretch at the end has no widget.
  while (QLayoutItem* item = row_->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  // Stored before the controls are built, from the same state that they are built from, so that
  // the next refresh() compares against this row.
  shownShape_ = shapeKey();
  const ToolId tool = state_.currentTool();
  const BarLayout layout = barLayoutFor(tool, state_.toolOptions().isoShapeKind == IsoShapeKind::Cube);
  // Brush tools are left out here because their name is added with the Brush group, beside the
  // controls it belongs to.
  if (layout.nameKey && !isBrushTool(tool)) addName(*layout.nameKey);
  for (const BarItem& item : layout.items) {
    if (item.divider) addDivider();
    switch (item.group) {
      case BarGroup::MoveScope: addMoveScope(); break;
      case BarGroup::LassoFillMode: addLassoMode(true); break;
      case BarGroup::LassoSelectMode: addLassoMode(false); break;
      case BarGroup::FillSampleAll:
        addToggle(textFor("tool.fill.allLayers"), textFor("tool.fill.allLayersTitle"),
                  [this] { return state_.toolOptions().fillSampleAllLayers; },
                  [this] { state_.setFillSampleAllLayers(!state_.toolOptions().fillSampleAllLayers); });
        break;
      case BarGroup::FillInk: addInk(1); break;
      case BarGroup::PenInk: addInk(0); break;
      case BarGroup::ShapeInk: addInk(2); break;
      case BarGroup::GradientSource: addGradient(); break;
      case BarGroup::GradientToggles: break;  // built with the source
      case BarGroup::Text: addText(); break;
      case BarGroup::IsoKind: addIso(); break;
      case BarGroup::IsoRatio:
      case BarGroup::IsoOutline:
      case BarGroup::IsoChamfer: break;  // built with the kind
      case BarGroup::SelectionMode: addSelectionMode(); break;
      case BarGroup::WandToggles: addWandToggles(); break;
      // A layout with a Brush group must also have a nameKey, which is dereferenced here
      // unchecked.
      case BarGroup::Brush: addName(*layout.nameKey); addBrush(); break;
      case BarGroup::Alpha: addAlpha(); break;
      case BarGroup::PixelPerfect:
        addToggle(textFor("tool.pixelPerfect.label"), textFor("tool.pixelPerfect.title"),
                  [this] { return state_.toolOptions().pixelPerfect; },
                  [this] { state_.setPixelPerfect(!state_.toolOptions().pixelPerfect); })
            ->setIcon(pictureIcon({5, 5, {0,0,0,0,1, 0,0,0,1,0, 0,0,1,0,0, 0,1,0,0,0, 1,0,0,0,0}}, 2,
                                  palette().color(QPalette::ButtonText)));
        break;
      case BarGroup::Stairs: addStairs(); break;
      case BarGroup::ShapeOutline:
        addToggle(textFor("tool.shape.outline"), textFor("tool.shape.outlineTitle"),
                  [this] { return state_.toolOptions().shapeOutline; },
                  [this] { state_.setShapeOutline(!state_.toolOptions().shapeOutline); });
        break;
      case BarGroup::Symmetry: addSymmetry(); break;
      case BarGroup::Tile: addTile(); break;
    }
  }
  // Takes up the spare width, so that the controls stay packed at the left.
  row_->addStretch(1);
  if (hadFocus && textField_) {
    textField_->setFocus();
    textField_->setCursorPosition(cursor);
  }
}

void ToolOptionsBar::addName(const std::string& key) {
  auto* name = new QLabel(textFor(key), this);
  name->setObjectName("toolName");
  row_->addWidget(name);
}

void ToolOptionsBar::addDivider() {
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Plain);
  row_->addWidget(line);
}

// The first key names the group for assistive tools and the second gives the visible label in
// front of it; an empty second key leaves the label out.
SegmentedControl* ToolOptionsBar::addGroup(std::string_view ariaKey, std::string_view labelKey) {
  if (!labelKey.empty()) row_->addWidget(new QLabel(textFor(labelKey), this));
  auto* group = new SegmentedControl(this);
  group->setAccessibleName(textFor(ariaKey));
  row_->addWidget(group);
  return group;
}

// The click handler changes state and does not mark the segment; the mark follows from `active`
// when the syncs run. All three functions are called long after the caller has returned, so they
// must capture locals by value. Without `enabled`, the segment's enabled state is left alone.
Segment* ToolOptionsBar::addSegment(SegmentedControl* group, const QString& label, const QString& title,
                                    std::function<bool()> active, std::function<void()> click,
                                    std::function<bool()> enabled) {
  auto* segment = group->addSegment(new Segment(false, group));
  segment->setText(label);
  segment->setAccessibleName(label);
  segment->setToolTip(title);
  connect(segment, &QToolButton::clicked, this, [click = std::move(click)] { click(); });
  // Later syncs run in the order of adding, so one that a caller appends for the same segment
  // comes after this one.
  syncs_.push_back({[segment, active = std::move(active), enabled = std::move(enabled)] {
    segment->setActive(active());
    if (enabled) segment->setEnabled(enabled());
  }});
  return segment;
}

// The toggle does not pass its new value on. `click` has to work out the opposite from the state,
// as the callers do, which keeps the state the one place where the value is held.
Segment* ToolOptionsBar::addToggle(const QString& label, const QString& title, std::function<bool()> on,
                                   std::function<void()> click) {
  auto* toggle = new Segment(false, this);
  toggle->setText(label);
  toggle->setAccessibleName(label);
  toggle->setToolTip(title);
  row_->addWidget(toggle);
  connect(toggle, &QToolButton::clicked, this, [click = std::move(click)] { click(); });
  syncs_.push_back({[toggle, on = std::move(on)] { toggle->setActive(on()); }});
  return toggle;
}

void ToolOptionsBar::addMoveScope() {
  auto* group = addGroup("tool.move.scopeAria");
  struct Row {
    MoveScope scope;
    const char* label;
    const char* title;
  };
  // The rows are temporaries, so each closure copies its scope and does not refer to the row.
  for (const Row& r : {Row{MoveScope::Active, "tool.move.scopeActive", "tool.move.scopeActiveTitle"},
                       Row{MoveScope::All, "tool.move.scopeAll", "tool.move.scopeAllTitle"},
                       Row{MoveScope::Auto, "tool.move.scopeAuto", "tool.move.scopeAutoTitle"}})
    addSegment(group, textFor(r.label), textFor(r.title), [this, s = r.scope] { return state_.toolOptions().moveScope == s; },
               [this, s = r.scope] { state_.setMoveScope(s); });
}

// The lasso that fills and the lasso that selects share their texts but keep separate modes;
// `fill` picks which one is read and written.
void ToolOptionsBar::addLassoMode(bool fill) {
  auto* group = addGroup("lassoFill.mode");
  auto current = [this, fill] {
    return fill ? state_.toolOptions().lassoFillMode : state_.toolOptions().lassoSelectMode;
  };
  auto set = [this, fill](LassoMode mode) {
    if (fill) {
      state_.setLassoFillMode(mode);
    } else {
      state_.setLassoSelectMode(mode);
    }
  };
  addSegment(group, textFor("lassoFill.freehand"), textFor("lassoFill.freehandHint"),
             [current] { return current() == LassoMode::Freehand; }, [set] { set(LassoMode::Freehand); });
  addSegment(group, textFor("lassoFill.polygon"), textFor("lassoFill.polygonHint"),
             [current] { return current() == LassoMode::Polygon; }, [set] { set(LassoMode::Polygon); });
}

void ToolOptionsBar::addInk(int kind) {
  // Shading is offered for the pen alone, so fill and shape get the solid and dither segments.
  const bool shadeAllowed = kind == 0;
  // Asked again on every sync, because the ink shown depends on the active ramp as well as on the
  // stored choice.
  auto shown = [this, kind] { return shownInk(inkOf(state_.toolOptions().inks, kind), activeRamp(state_) != nullptr); };
  auto* group = addGroup("tool.ink.aria", "tool.ink.label");
  addSegment(group, textFor("tool.ink.solid"), textFor("tool.ink.solidTitle"), [shown] { return shown() == Ink::Solid; },
             [this, kind] { state_.setToolInk(inkKind(kind), Ink::Solid); });
  if (shadeAllowed) {
    Segment* shade = addSegment(group, textFor("tool.shade.label"), {}, [shown] { return shown() == Ink::Shade; },
                                [this] { state_.setToolInk(InkTool::Pen, Ink::Shade); },
                                [this] { return activeRamp(state_) != nullptr; });
    // The tip names the ramp, which can change while the row stays, so it has a sync of its own
    // besides the one for the mark.
    syncs_.push_back({[this, shade] {
      const RampView* ramp = activeRamp(state_);
      setTipIfNew(shade, ramp ? textFor("tool.shade.hint", {ramp->name}) : textFor("tool.shade.needRamp"));
    }});
  }
  addSegment(group, textFor("tool.ink.dither"), textFor("tool.ink.ditherTitle"), [shown] { return shown() == Ink::Dither; },
             [this, kind] { state_.setToolInk(inkKind(kind), Ink::Dither); });
  // The ink shown at build time decides which extra groups follow. This holds because shapeKey()
  // includes the shown inks: another ink means another row.
  const Ink now = shown();
  if (now == Ink::Shade) {
    const RampView* ramp = activeRamp(state_);
    const auto ends = ramp ? rampEnds(ramp->colors) : std::nullopt;
    auto* dir = addGroup("tool.shade.dirAria", "tool.shade.dir");
    // The handler hears of the change before the state does, so it still finds the old direction
    // there.
    auto setDir = [this](ShadeDir d) {
      if (handlers.onShadeDirChange) handlers.onShadeDirChange();
      state_.setShadeDir(d);
    };
    const std::string name = ramp ? ramp->name : std::string();
    Segment* darker = addSegment(dir, QStringLiteral("\u2212") + textFor("tool.shade.darker"),
                                 textFor("tool.shade.darkerTitle", {name}),
                                 [this] { return state_.toolOptions().inks.shadeDir == ShadeDir::Darker; },
                                 [setDir] { setDir(ShadeDir::Darker); });
    Segment* lighter = addSegment(dir, textFor("tool.shade.lighter") + QStringLiteral("\uFF0B"),
                                  textFor("tool.shade.lighterTitle", {name}),
                                  [this] { return state_.toolOptions().inks.shadeDir == ShadeDir::Lighter; },
                                  [setDir] { setDir(ShadeDir::Lighter); });
    // Replaces the names taken from the labels, which would include the minus and plus signs.
    darker->setAccessibleName(textFor("tool.shade.darker"));
    lighter->setAccessibleName(textFor("tool.shade.lighter"));
    if (ends) {
      darker->setIcon(chipIcon(ends->dark));
      lighter->setIcon(chipIcon(ends->light));
      darker->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      lighter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    // The mark goes to the refused side and the other gets 0: a refusal on the dark side with mark
    // 4 gives 4 to the darker button and 0 to the lighter one.
    syncs_.push_back({[this, darker, lighter] {
      markRefused(darker, inputs_.shadeRefusedSide == ShadeSide::Dark ? inputs_.shadeRefusalNonce : 0);
      markRefused(lighter, inputs_.shadeRefusedSide == ShadeSide::Light ? inputs_.shadeRefusalNonce : 0);
    }});
  }
  if (now == Ink::Dither) {
    auto* patterns = addGroup("tool.ink.patternAria");
    // The closures keep the string_view and not a copy of its text, so ditherPatternIds must
    // outlive the row.
    for (std::string_view id : ditherPatternIds) {
      const std::string key = "tool.ink.pattern." + std::string(id);
      Segment* button = addSegment(patterns, {}, textFor(key),
                                   [this, id] { return state_.toolOptions().inks.pattern == id; },
                                   [this, id] { state_.setDitherPattern(std::string(id)); });
      button->setAccessibleName(textFor(key));
      // The icon is painted with the text colour of the moment and has no sync, so it keeps that
      // colour until the row is rebuilt.
      button->setIcon(pictureIcon(ditherTilePicture(id), 2, palette().color(QPalette::ButtonText)));
      button->setIconSize(QSize(16, 12));
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    auto* bg = addGroup("tool.ink.bgAria");
    addSegment(bg, textFor("tool.ink.bgTransparent"), textFor("tool.ink.bgTransparentTitle"),
               [this] { return state_.toolOptions().inks.ditherBg == DitherBg::Transparent; },
               [this] { state_.setDitherBg(DitherBg::Transparent); });
    addSegment(bg, textFor("tool.ink.bgColor"), textFor("tool.ink.bgColorTitle"),
               [this] { return state_.toolOptions().inks.ditherBg == DitherBg::Bg; },
               [this] { state_.setDitherBg(DitherBg::Bg); });
  }
}

// Replace and mix are not a setting of their own but are read from the pen's ink, which the ink
// group writes too. Choosing mix therefore sets the ink to Blend in place of, say, Dither, and
// choosing replace sets it to Solid.
void ToolOptionsBar::addAlpha() {
  auto* group = addGroup("tool.blend.aria", "tool.blend.label");
  auto enabled = [this] { return alphaGroupEnabled(state_.currentColor()); };
  // Active whenever mixing is not, so one of the two is marked for any colour and ink.
  Segment* replace = addSegment(
      group, textFor("tool.blend.replace"), {},
      [this] { return !mixActive(state_.currentColor(), state_.toolOptions().inks.inks.pen); },
      [this] { state_.setToolInk(InkTool::Pen, Ink::Solid); }, enabled);
  Segment* mix = addSegment(
      group, textFor("tool.blend.mix"), {},
      [this] { return mixActive(state_.currentColor(), state_.toolOptions().inks.inks.pen); },
      [this] { state_.setToolInk(InkTool::Pen, Ink::Blend); }, enabled);
  syncs_.push_back({[this, replace, mix, enabled] {
    (void)this;
    const bool on = enabled();
    setTipIfNew(replace, on ? textFor("tool.blend.replaceTitle") : textFor("tool.blend.needAlpha"));
    setTipIfNew(mix, on ? textFor("tool.blend.mixTitle") : textFor("tool.blend.needAlpha"));
  }});
}

void ToolOptionsBar::addGradient() {
  auto* group = addGroup("tool.gradient.sourceAria");
  addSegment(group, textFor("tool.gradient.fgbg"), textFor("tool.gradient.fgbgTitle"),
             [this] {
               // With the ramp chosen as source but no ramp active, the two-colour segment shows
               // as active while the stored source stays Ramp. Once a ramp is active again, the
               // mark moves back without a click.
               return !(state_.toolOptions().gradient.source == GradientSource::Ramp && activeRamp(state_));
             },
             [this] { state_.setGradientOpts({GradientSource::FgBg, {}, {}}); });
  Segment* ramp = addSegment(
      group, textFor("tool.gradient.ramp"), {},
      [this] { return state_.toolOptions().gradient.source == GradientSource::Ramp && activeRamp(state_); },
      [this] { state_.setGradientOpts({GradientSource::Ramp, {}, {}}); },
      [this] { return activeRamp(state_) != nullptr; });
  syncs_.push_back({[this, ramp] {
    const RampView* active = activeRamp(state_);
    setTipIfNew(ramp, active ? textFor("tool.gradient.rampTitle", {active->name}) : textFor("tool.gradient.needRamp"));
    const bool chips = active && !active->colors.empty();
    const std::string first = chips ? active->colors.front() : std::string();
    const std::string last = chips ? active->colors.back() : std::string();
    // The two end colours joined, such as "#000000#ffffff", are the icon's key: the chips show
    // nothing else of the ramp, so a change to its inner colours needs no new picture.
    setIconIfNew(ramp, chips ? q(first + last) : QString(), [&] { return chips ? chipPairIcon(first, last) : QIcon(); });
    // A text segment paints no icon of its own: this one shows its chips beside the label.
    ramp->setIconSize(QSize(21, 10));
    ramp->setToolButtonStyle(chips ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
  }});
  // The three slots are source, bands and reverse, in that order; just the one that is to change
  // is filled in.
  addToggle(textFor("tool.gradient.bands"), textFor("tool.gradient.bandsTitle"),
            [this] { return state_.toolOptions().gradient.bands; },
            [this] { state_.setGradientOpts({{}, !state_.toolOptions().gradient.bands, {}}); });
  addToggle(textFor("tool.gradient.reverse"), textFor("tool.gradient.reverseTitle"),
            [this] { return state_.toolOptions().gradient.reverse; },
            [this] { state_.setGradientOpts({{}, {}, !state_.toolOptions().gradient.reverse}); });
}

void ToolOptionsBar::addText() {
  auto* field = new QLineEdit(this);
  field->setPlaceholderText(textFor("tool.text.placeholder"));
  field->setAccessibleName(textFor("tool.text.placeholder"));
  field->setFixedWidth(140);
  textField_ = field;
  // Lets eventFilter() take Escape before the field does and give up the focus.
  field->installEventFilter(this);
  row_->addWidget(field);
  // textEdited reports typing but not setText(), so the sync below does not send the draft back to
  // the handler.
  connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (handlers.onTextDraftChange) handlers.onTextDraftChange(text.toStdString());
  });
  syncs_.push_back({[this, field] {
    // Written only when different, because setText() moves the cursor to the end and drops the
    // field's undo history, which would disturb someone typing.
    if (field->text().toStdString() != inputs_.textDraft) field->setText(q(inputs_.textDraft));
  }});
  auto* fonts = addGroup("tool.text.fontAria");
  for (const BitmapFontInfo& font : listBitmapFonts()) {
    const std::string key = "tool.text.font." + font.id;
    // A font without a text of its own is labelled with the name it carries.
    const QString label = textFor(key) == q(key) ? q(font.name) : textFor(key);
    addSegment(fonts, label, q(font.name), [this, id = font.id] { return inputs_.textFont == id; },
               [this, id = font.id] {
                 if (handlers.onTextFontChange) handlers.onTextFontChange(id);
               });
  }
  // Makes one small stepper, puts it in the row and adds its sync. The value is read from the
  // inputs on each sync and goes back through the handler, so the stepper's number is just a view
  // of what the owner holds.
  auto stepper = [this](StepperRange range, const char* down, const char* up, std::function<int()> value,
                        std::function<void(int)> set, std::function<std::string(double)> format = {}) {
    NumberStepper::Props props;
    props.range = range;
    props.size = NumberStepper::Size::Sm;
    props.format = std::move(format);
    props.decrementLabel = textFor(down);
    props.incrementLabel = textFor(up);
    // The stepper counts in doubles; the cast cuts off any fraction, so the handlers get whole
    // numbers.
    props.onChange = [set = std::move(set)](double v) { set(static_cast<int>(v)); };
    auto* widget = new NumberStepper(props, this);
    row_->addWidget(widget);
    syncs_.push_back({[widget, value = std::move(value)] { widget->setValue(value()); }});
    return widget;
  };
  // The range is lowest, highest and step: 1 to 8 by 1, shown with a multiplication sign before
  // the number.
  stepper({1, 8, 1}, "tool.text.scaleDown", "tool.text.scaleUp", [this] { return inputs_.textScale; },
          [this](int v) {
            if (handlers.onTextScaleChange) handlers.onTextScaleChange(v);
          },
          [](double v) { return "\u00D7" + std::to_string(static_cast<int>(v)); })
      ->setToolTip(textFor("tool.text.scaleTitle"));
  row_->addWidget(new QLabel(textFor("tool.text.spacing"), this));
  stepper({-4, 16, 1}, "tool.text.spacingDown", "tool.text.spacingUp", [this] { return inputs_.textSpacing; },
          [this](int v) {
            if (handlers.onTextSpacingChange) handlers.onTextSpacingChange(v);
          });
  row_->addWidget(new QLabel(textFor("tool.text.lineHeight"), this));
  // Looks the font up on each sync, since choosing another font does not rebuild the row: the font
  // is not part of shapeKey(). An unknown font gives no line height of its own to fall back on.
  auto leading = [this] {
    const DecodedBitmapFont* font = getBitmapFont(inputs_.textFont);
    return shownLeading(inputs_.textLineHeight, font ? std::optional<int>(font->lineHeight) : std::nullopt);
  };
  stepper({1, 64, 1}, "tool.text.lineHeightDown", "tool.text.lineHeightUp", leading, [this](int v) {
    if (handlers.onTextLineHeightChange) handlers.onTextLineHeightChange(v);
  });
  // The label exists only while there is something to warn of. shapeKey() notices when the warning
  // comes or goes, and the sync handles a change in which characters it lists.
  if (!inputs_.missingChars.empty()) {
    auto* warning = new QLabel(this);
    warning->setObjectName("missingChars");
    row_->addWidget(warning);
    syncs_.push_back({[this, warning] {
      warning->setText(textFor("tool.text.missing", {missingCharsText(inputs_.missingChars)}));
    }});
  }
}

void ToolOptionsBar::addIso() {
  auto* kinds = addGroup("tool.isoShape.shapeAria");
  for (const auto& [kind, key] : {std::pair{IsoShapeKind::Cube, "tool.isoShape.cube"},
                                  std::pair{IsoShapeKind::Cylinder, "tool.isoShape.cylinder"},
                                  std::pair{IsoShapeKind::Cone, "tool.isoShape.cone"}})
    addSegment(kinds, textFor(key), textFor(key), [this, k = kind] { return state_.toolOptions().isoShapeKind == k; },
               [this, k = kind] { state_.setIsoShapeKind(k); });
  // A ratio width of 2 is assumed when the setting holds no number.
  auto ratioW = [this] {
    const Json w = setting("iso.guide.ratioW");
    return w.is_number() ? w.get<int>() : 2;
  };
  auto* ratios = addGroup("tool.isoShape.ratioAria", "tool.isoShape.ratioLabel");
  for (const IsoRatioChoice ratio : kIsoRatios) {
    const std::string label = std::to_string(ratio.w) + ":" + std::to_string(ratio.h);
    addSegment(
        ratios, q(label), textFor("tool.isoShape.ratioTitle", {label}),
        [this, ratio] {
          // Both numbers must match. A null setting equals no number, so no ratio is marked until
          // one is set; nlohmann compares numbers by value, so 2 and 2.0 are the same.
          const Json w = setting("iso.guide.ratioW"), h = setting("iso.guide.ratioH");
          return w == Json(ratio.w) && h == Json(ratio.h);
        },
        [this, ratio] {
          writeSetting("iso.guide.ratioW", ratio.w);
          writeSetting("iso.guide.ratioH", ratio.h);
          // The chamfer is fitted to the new ratio and written back only if that changed it, which
          // spares the state an empty change. syncAll() comes last, so the marks and the chamfer's
          // step are read from the new settings.
          const int chamfer = state_.toolOptions().isoShapeChamfer;
          const int kept = chamferOnRatio(chamfer, ratio.w);
          if (kept != chamfer) state_.setIsoShapeChamfer(kept);
          syncAll();
        });
  }
  addToggle(textFor("tool.isoShape.edges"), textFor("tool.isoShape.edgesTitle"),
            [this] { return state_.toolOptions().isoShapeEdges; },
            [this] { state_.setIsoShapeEdges(!state_.toolOptions().isoShapeEdges); });
  // Just the cube has a chamfer. For this reason shapeKey() tells only cube from solid: going from
  // cylinder to cone keeps the row and moves the mark.
  if (state_.toolOptions().isoShapeKind != IsoShapeKind::Cube) return;
  row_->addWidget(new QLabel(textFor("tool.isoShape.chamfer"), this));
  NumberStepper::Props props;
  props.size = NumberStepper::Size::Sm;
  props.unit = QStringLiteral("px");
  props.decrementLabel = textFor("tool.isoShape.chamferDown");
  props.incrementLabel = textFor("tool.isoShape.chamferUp");
  // The handler keeps the value within 0 to 64 itself, the same limits that the sync below gives
  // the stepper.
  props.onChange = [this](double v) { state_.setIsoShapeChamfer(std::clamp(v, 0.0, 64.0)); };
  auto* chamfer = new NumberStepper(props, this);
  chamfer->setToolTip(textFor("tool.isoShape.chamferTitle"));
  row_->addWidget(chamfer);
  syncs_.push_back({[this, chamfer, ratioW] {
    // One step is the ratio's width: at 2:1 the stepper goes 0, 2, 4 and so on up to 64. The range
    // is set on each sync because the ratio changes without a rebuild, and max() keeps the step
    // from being 0 or negative.
    chamfer->setRange({0, 64, double(std::max(1, ratioW()))});
    chamfer->setValue(state_.toolOptions().isoShapeChamfer);
  }});
}

void ToolOptionsBar::addSelectionMode() {
  auto* group = addGroup("tool.select.modeAria");
  struct Row {
    SelectionMode mode;
    const char* key;
    const char* glyph;
  };
  // The labels are glyphs, so the accessible name that addSegment() takes from the label is
  // replaced with the text. addSymmetry() and addTile() do the same.
  for (const Row& r : {Row{SelectionMode::New, "tool.select.modeNew", "\u25A1"},
                       Row{SelectionMode::Add, "tool.select.modeAdd", "\u229E"},
                       Row{SelectionMode::Subtract, "tool.select.modeSubtract", "\u229F"},
                       Row{SelectionMode::Intersect, "tool.select.modeIntersect", "\u22A1"}})
    addSegment(group, q(r.glyph), textFor(r.key),
               [this, m = r.mode] { return state_.selectionState().mode == m; },
               [this, m = r.mode] { state_.editSelection([m](SelectionEdits& s) { setSelectionMode(s, m); }); })
        ->setAccessibleName(textFor(r.key));
}

void ToolOptionsBar::addWandToggles() {
  addToggle(textFor("tool.selectWand.contiguous"), textFor("tool.selectWand.contiguousTitle"),
            [this] { return state_.toolOptions().wandContiguous; },
            [this] { state_.setWandContiguous(!state_.toolOptions().wandContiguous); });
  addToggle(textFor("tool.selectWand.allLayers"), textFor("tool.selectWand.allLayersTitle"),
            [this] { return state_.toolOptions().wandSampleAllLayers; },
            [this] { state_.setWandSampleAllLayers(!state_.toolOptions().wandSampleAllLayers); });
}

void ToolOptionsBar::addBrush() {
  const ToolId tool = state_.currentTool();
  // Reads the brush anew on each call and returns a reference without copying it. The tool can be
  // fixed at build time because its name is in shapeKey(), so another tool gets another row.
  auto brush = [this, tool]() -> const ToolBrush& { return toolBrushOf(state_.toolOptions().brushes, tool); };
  auto* shapes = addGroup("tool.brush.shapeAria");
  for (const auto& [kind, key] : {std::pair{BrushKind::Round, "tool.brush.round"},
                                  std::pair{BrushKind::Square, "tool.brush.square"}})
    addSegment(shapes, textFor(key), textFor(key), [brush, k = kind] { return brush().kind == k; },
               [this, tool, k = kind] { state_.setToolBrush(tool, BrushChange{k, {}, {}, {}}); });
  // The third segment does not choose a brush by itself: it opens the library, and a click on a
  // brush there sets the kind.
  if (toolTraits(tool).savedBrush) {
    auto* custom = shapes->addSegment(new Segment(true, shapes));
    custom->setAccessibleName(textFor("tool.brush.custom"));
    custom->setToolTip(textFor("tool.brush.custom"));
    custom->setIconSize(QSize(16, 16));
    connect(custom, &QToolButton::clicked, this, [this, custom] { toggleLibrary(custom); });
    syncs_.push_back({[this, custom] {
      const ToolOptions& options = state_.toolOptions();
      custom->setActive(options.brushes.pen.kind == BrushKind::Custom);
      // Stays null when the pen's brush id is no longer among the saved ones. The segment then
      // shows the glyph instead of a picture, though it is still marked as active.
      const CustomBrush* shown = nullptr;
      for (const CustomBrush& b : options.customBrushes)
        if (options.brushes.pen.kind == BrushKind::Custom && b.id == options.brushes.pen.brushId) shown = &b;
      setIconIfNew(custom, shown ? brushKey(*shown) : QString(), [&] { return shown ? brushIcon(*shown, 16) : QIcon(); });
      custom->setText(shown ? QString() : QStringLiteral("\u2726"));
      custom->setToolButtonStyle(shown ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    }});
  }
  // A saved brush has the size of its own cells, so the size controls are left out. Going back to
  // round or square turns "|custom" into "|sized" in the key and brings them back.
  if (brush().kind == BrushKind::Custom) return;
  auto setSize = [this, tool](int size) { state_.setToolBrush(tool, BrushChange{{}, double(size), {}, {}}); };
  auto* size = new QWidget(this);
  auto* sizeRow = new QHBoxLayout(size);
  sizeRow->setContentsMargins(0, 0, 0, 0);
  sizeRow->setSpacing(0);
  auto* minus = new Segment(false, size);
  minus->setText(QStringLiteral("\u2212"));
  minus->setAccessibleName(textFor("tool.brush.sizeDown"));
  minus->setToolTip(textFor("tool.brush.sizeDown"));
  auto* number = new BrushSizeScrub([brush] { return brush().size; }, setSize, size);
  number->setAccessibleName(textFor("tool.brush.sizeTitle"));
  number->setToolTip(textFor("tool.brush.sizeTitle"));
  auto* plus = new Segment(false, size);
  plus->setText(QStringLiteral("\uFF0B"));
  plus->setAccessibleName(textFor("tool.brush.sizeUp"));
  plus->setToolTip(textFor("tool.brush.sizeUp"));
  sizeRow->addWidget(minus);
  sizeRow->addWidget(number);
  sizeRow->addWidget(plus);
  row_->addWidget(size);
  connect(minus, &QToolButton::clicked, this, [brush, setSize] { setSize(brush().size - 1); });
  connect(plus, &QToolButton::clicked, this, [brush, setSize] { setSize(brush().size + 1); });
  // The buttons ask for one less or one more without a limit of their own, so they are disabled at
  // the ends of the range.
  syncs_.push_back({[brush, minus, number, plus] {
    const int value = brush().size;
    number->setText(QString::number(value));
    minus->setEnabled(value > kMinBrushSize);
    plus->setEnabled(value < kMaxBrushSize);
  }});
}

void ToolOptionsBar::addStairs() {
  auto* group = addGroup("tool.iso.label", "tool.iso.label");
  // A setting that holds no string counts as an empty one, so activeStair() gets a plain text in
  // either case.
  auto active = [this] {
    const Json mode = setting("iso.snap.mode"), pattern = setting("iso.snap.pattern");
    return activeStair(inputs_.isoSnap, mode.is_string() ? mode.get<std::string>() : "",
                       pattern.is_string() ? pattern.get<std::string>() : "");
  };
  // Choosing a stair while snapping is off also turns it on. The handler is not called when it is
  // on already.
  auto snapOn = [this] {
    if (!inputs_.isoSnap && handlers.onIsoSnapChange) handlers.onIsoSnapChange(true);
  };
  addSegment(group, textFor("tool.iso.auto"), textFor("tool.iso.autoTitle"), [active] { return active() == "auto"; },
             [this, snapOn] {
               writeSetting("iso.snap.mode", "auto");
               snapOn();
               syncAll();
             });
  for (const StairPreset& preset : stairPresets()) {
    Segment* button = addSegment(
        group, {}, textFor(preset.titleKey), [active, v = preset.value] { return active() == v; },
        [this, snapOn, v = std::string(preset.value)] {
          // A preset needs both settings, the fixed mode and its pattern. Both are written before
          // the snap is turned on and the marks are read again, so no sync started here sees one
          // without the other.
          writeSetting("iso.snap.mode", "fixed");
          writeSetting("iso.snap.pattern", v);
          snapOn();
          syncAll();
        });
    button->setAccessibleName(textFor(preset.titleKey));
    button->setIcon(pictureIcon(isoStairPicture(preset.pattern), 1, palette().color(QPalette::ButtonText)));
    button->setIconSize(QSize(14, 6));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  }
}

void ToolOptionsBar::addSymmetry() {
  auto* group = addGroup("symmetry.label", "symmetry.label");
  // Unlike the groups where one segment excludes the rest, the four mirrors are switched one by
  // one, and several can be marked together.
  for (const auto& [axis, glyph] : {std::pair{"x", "\u2502"}, std::pair{"y", "\u2500"}, std::pair{"d", "\u2572"},
                                    std::pair{"a", "\u2571"}}) {
    const QString label = textFor(std::string("symmetry.mirror.") + axis);
    addSegment(group, q(glyph), label, [this, a = axis] { return hasMirror(state_, a); },
               [this, a = axis] { state_.toggleMirror(a); })
        ->setAccessibleName(label);
  }
}

void ToolOptionsBar::addTile() {
  auto* group = addGroup("tile.label", "tile.label");
  // "both" marks the two segments at once: with "x" stored only the first is pressed, with "both"
  // each of them, and with no tiling neither.
  auto pressed = [this](std::string_view axis) {
    const auto& tile = state_.tile();
    return tile && (*tile == axis || *tile == "both");
  };
  for (const auto& [axis, glyph] : {std::pair{"x", "\u2194"}, std::pair{"y", "\u2195"}}) {
    const QString label = textFor(std::string("tile.axis.") + axis);
    addSegment(group, q(glyph), label, [pressed, a = axis] { return pressed(a); },
               [this, a = axis] { state_.toggleTileAxis(a); })
        ->setAccessibleName(label);
  }
  // The scope matters only while tiling is on. "|tile" and "|notile" in shapeKey() make this group
  // appear and go.
  if (!state_.tile()) return;
  auto* scopes = addGroup("tile.scopeAria");
  // Without a stored text the scope is taken as "all", so one segment is marked before the setting
  // has ever been written.
  auto scope = [this] {
    const Json value = setting("tile.scope");
    return value.is_string() ? value.get<std::string>() : std::string("all");
  };
  for (const auto& [value, key] : {std::pair{"all", "tile.scopeAll"}, std::pair{"group", "tile.scopeGroup"},
                                   std::pair{"layer", "tile.scopeLayer"}})
    addSegment(scopes, textFor(key), textFor(std::string(key) + "Title"), [scope, v = value] { return scope() == v; },
               [this, v = value] {
                 writeSetting("tile.scope", v);
                 syncAll();
               });
}

void ToolOptionsBar::toggleLibrary(QWidget* anchor) {
  if (library_) return closeLibrary();
  // A child of the window and not of the bar, which is 32 px high and would clip it.
  auto* box = new QFrame(window());
  box->setObjectName("brushLibrary");
  box->setFrameShape(QFrame::StyledPanel);
  box->setAutoFillBackground(true);
  box->setAccessibleName(textFor("tool.brush.libraryAria"));
  new QVBoxLayout(box);
  // Set before fillLibrary(), which builds into library_ and needs the layout made just above.
  library_ = box;
  libraryAnchor_ = anchor;
  fillLibrary();
  box->adjustSize();
  // At the button's left edge, 6 px below it, above everything else.
  box->move(anchor->mapTo(window(), QPoint(0, anchor->height() + 6)));
  box->show();
  box->raise();
  qApp->installEventFilter(this);
}

void ToolOptionsBar::closeLibrary() {
  if (!library_) return;
  // Filtering ends first, so that the events caused by closing do not come back through
  // eventFilter() from qApp.
  qApp->removeEventFilter(this);
  library_->hide();
  // Deleted later, because the call can come from the click of a brush inside the box.
  library_->deleteLater();
  library_ = nullptr;
  // Cleared after hide(): hiding can take the focus from the rename field, and a name that it then
  // reports as finished is still saved.
  renaming_ = false;
}

bool ToolOptionsBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == textField_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Leaves the field, so that the tool keys work again.
    textField_->clearFocus();
    return true;
  }
  // The application-wide part below is for the open library; the Escape of the text field above
  // works without it.
  if (!library_) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The anchor counts as inside. If a press on it closed the box, the click that follows would
    // find no library and open it again.
    const bool inside = widget && (library_->isAncestorOf(widget) || widget == library_ ||
                                   (libraryAnchor_ && (widget == libraryAnchor_ || libraryAnchor_->isAncestorOf(widget))));
    // Presses in other windows leave the box open, as do those on objects that are not widgets,
    // such as the native window.
    if (widget && !inside && widget->window() == window()) closeLibrary();
  } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    if (renaming_) {
      // Leaves the rename field without renaming; the key ends here.
      renaming_ = false;
      // renaming_ is already false here, so the editingFinished that the field may send as it goes
      // does nothing. The refill waits for the event loop, since this key is still being delivered
      // to the field that it replaces; by then the box may be closed, hence the check.
      QMetaObject::invokeMethod(this, [this] {
        if (library_) fillLibrary();
      }, Qt::QueuedConnection);
      return true;
    }
    closeLibrary();
    return true;
  } else if (event->type() == QEvent::ApplicationDeactivate || (watched == window() && event->type() == QEvent::Resize)) {
    // The box is placed once, on opening, so after a resize it could stand away from its button.
    closeLibrary();
  }
  return QWidget::eventFilter(watched, event);
}

// Empties the box and builds it anew from the state; nothing in it has a sync. refresh() calls
// this while the box is open, which is how the marks and names inside follow a change. library_
// must be set.
void ToolOptionsBar::fillLibrary() {
  QLayout* column = library_->layout();
  while (QLayoutItem* item = column->takeAt(0)) {
    // A button in the box may be the very one whose click led here, so the old widgets are hidden
    // now and deleted later.
    if (QWidget* old = item->widget()) {
      old->hide();
      old->deleteLater();
    }
    if (item->layout()) {
      while (QLayoutItem* inner = item->layout()->takeAt(0)) {
        if (QWidget* old = inner->widget()) {
          old->hide();
          old->deleteLater();
        }
        delete inner;
      }
    }
    delete item;
  }
  const ToolOptions& options = state_.toolOptions();
  const ToolBrush& pen = options.brushes.pen;
  // Points into the saved brushes and is valid only during this call. The click handlers below
  // copy the id and the name, as the list may have changed by the time they run.
  const CustomBrush* currentBrush = nullptr;
  for (const CustomBrush& b : options.customBrushes)
    if (pen.kind == BrushKind::Custom && b.id == pen.brushId) currentBrush = &b;
  auto button = [](const QString& label, const QString& title, QWidget* parent) {
    auto* b = new Segment(false, parent);
    b->setText(label);
    b->setAccessibleName(label);
    b->setToolTip(title);
    return b;
  };
  // Whether a brush paints its own colours or serves as a mask applies to saved brushes alone, so
  // the choice is left out for the round and square ones.
  if (pen.kind == BrushKind::Custom) {
    auto* modes = new SegmentedControl(library_);
    modes->setAccessibleName(textFor("tool.brush.modeAria"));
    for (const auto& [mode, key] : {std::pair{BrushMode::Colors, "tool.brush.modeColors"},
                                    std::pair{BrushMode::Mask, "tool.brush.modeMask"}}) {
      Segment* segment = modes->addSegment(button(textFor(key), textFor(std::string(key) + "Title"), modes));
      segment->setActive(pen.mode == mode);
      connect(segment, &QToolButton::clicked, this,
              [this, m = mode] { state_.setToolBrush(ToolId::Pen, BrushChange{{}, {}, {}, m}); });
    }
    column->addWidget(modes);
  }
  if (options.customBrushes.empty()) {
    column->addWidget(new QLabel(textFor("tool.brush.customEmpty"), library_));
  } else {
    auto* grid = new QWidget(library_);
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(2);
    int i = 0;
    for (const CustomBrush& b : options.customBrushes) {
      const QString title = q(b.name + " (" + std::to_string(b.w) + "\u00D7" + std::to_string(b.h) + ")");
      auto* cell = new Segment(true, grid);
      cell->setIcon(brushIcon(b, 22));
      cell->setIconSize(QSize(22, 22));
      cell->setAccessibleName(title);
      cell->setToolTip(title);
      // Comparing addresses is enough, as both pointers lead into the same list.
      cell->setActive(currentBrush == &b);
      // The id is copied before the brush is set and the box closed, so the handler does not
      // depend on the list staying as it is.
      connect(cell, &QToolButton::clicked, this, [this, id = b.id] {
        state_.setToolBrush(ToolId::Pen, BrushChange{BrushKind::Custom, {}, id, {}});
        closeLibrary();
      });
      // Six brushes to a row: the eighth, with i = 7, goes to row 1, column 1.
      cells->addWidget(cell, i / 6, i % 6);
      ++i;
    }
    column->addWidget(grid);
  }
  auto* footerBox = new QWidget(library_);
  auto* footer = new QHBoxLayout(footerBox);
  footer->setContentsMargins(0, 0, 0, 0);
  if (currentBrush) {
    auto* name = button(q(currentBrush->name), textFor("tool.brush.rename"), footerBox);
    name->setAccessibleName(textFor("tool.brush.rename"));
    auto* field = new QLineEdit(footerBox);
    field->setAccessibleName(textFor("tool.brush.rename"));
    field->hide();
    // The flag goes up before the widgets are swapped, so that a refresh from here on leaves the
    // field in place. The button and the field share the footer, and one is hidden while the other
    // shows.
    connect(name, &QToolButton::clicked, this, [this, name, field, text = q(currentBrush->name)] {
      renaming_ = true;
      name->hide();
      field->setText(text);
      field->show();
      field->setFocus();
      field->selectAll();
    });
    // editingFinished can come twice, for Enter and again when the field loses the focus. The
    // first call lowers the flag, so the name is saved once; after Escape the flag is down already
    // and nothing is saved.
    auto rename = [this, field, id = currentBrush->id] {
      if (!renaming_) return;
      renaming_ = false;
      state_.renameCustomBrush(id, field->text().toStdString());
    };
    connect(field, &QLineEdit::editingFinished, this, rename);
    field->installEventFilter(this);
    footer->addWidget(name);
    footer->addWidget(field);
  }
  auto* import = button(textFor("tool.brush.importPng"), textFor("tool.brush.importPng"), footerBox);
  connect(import, &QToolButton::clicked, this, [this] {
    if (handlers.onImportBrushPng) handlers.onImportBrushPng();
  });
  footer->addWidget(import);
  if (currentBrush) {
    auto* exportPng = button(textFor("tool.brush.exportPng"), textFor("tool.brush.exportPng"), footerBox);
    connect(exportPng, &QToolButton::clicked, this, [this, id = currentBrush->id] {
      if (handlers.onExportBrushPng) handlers.onExportBrushPng(id);
    });
    auto* remove = button(textFor("tool.brush.delete"), textFor("tool.brush.delete"), footerBox);
    connect(remove, &QToolButton::clicked, this, [this, id = currentBrush->id] {
      // With the flag still up, refresh() would skip the refill and go on showing the deleted
      // brush.
      renaming_ = false;
      state_.deleteCustomBrush(id);
    });
    footer->addWidget(exportPng);
    footer->addWidget(remove);
  }
  column->addWidget(footerBox);
  // Added to a shown box, the rows would show a turn later, after it took its size.
  for (int i = 0; i < column->count(); ++i)
    if (QWidget* row = column->itemAt(i)->widget()) row->show();
  // The number of rows can differ from the last filling, so the open box is fitted to them again.
  library_->adjustSize();
}

}  // namespace dad
