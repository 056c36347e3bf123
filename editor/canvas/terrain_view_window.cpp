/*
 * Shows one terrain in a floating window and turns mouse drags on its picture into paint requests
 * for the host. setInput copies the terrain out of the document into terrain_, and sizes, hit
 * tests and painting all work from that copy. press, moveTo and release share stroke_, rectStart_
 * and previewCells_: a pen or eraser drag builds preview cells that updateImage renders, while the
 * terrain itself is left to the host's paint hook. Zoom and position belong to the float list's
 * record, so the grips write to the list and the window takes the new values from the next
 * setInput.
 */
#include "editor/canvas/terrain_view_window.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/core/values/js_value.h"
#include "editor/state/terrain/terrain_actions.h"
#include "editor/ui/segmented_control.h"

namespace dad {
namespace {

// Views of grids larger than this show their top-left part only.
constexpr int kMaxShownSide = 4096;

struct ToolEntry {
  TerrainTool tool;
  const char* glyph;
  // A text key; the looked-up text serves as both accessible name and tooltip.
  const char* key;
};
// The order is that of the buttons on screen. buildTools and showTools match tools_[i] to
// kTools[i] by index, so both arrays must keep the same length.
constexpr ToolEntry kTools[4] = {{TerrainTool::Pen, "✎", "float.terrain.pen"},
                                 {TerrainTool::Eraser, "⌫", "float.terrain.eraser"},
                                 {TerrainTool::Rect, "▭", "float.terrain.rect"},
                                 {TerrainTool::Bucket, "◍", "float.terrain.fill"}};

// The QImage built on picture.rgba only borrows the bytes, and updateImage passes a temporary
// picture, so copy() is what keeps the pixels alive afterwards. Rows are packed without padding: a
// picture 48 pixels wide has a stride of 192 bytes. An empty picture gives a null image, which
// paintPicture skips.
QImage imageOf(const TerrainPicture& picture) {
  if (picture.rgba.empty()) return {};
  return QImage(picture.rgba.data(), picture.width, picture.height, picture.width * 4, QImage::Format_RGBA8888).copy();
}

}  // namespace

// in_ is still empty here, so the callbacks set up below read the record when they run instead of
// capturing its values now.
TerrainViewWindow::TerrainViewWindow(FloatList& list, FloatHost& host, QWidget* parent)
    : FloatingWindow(parent), list_(list), host_(host) {
  // Has to come before buildTools, which ends in showTools and marks the button of the current
  // mode.
  if (host_.terrain.store) mode_ = readTerrainPaintMode(*host_.terrain.store);
  buildTools();
  warning_ = new QLabel(body());
  warning_->setWordWrap(true);
  warning_->setObjectName("terrainBaseWarning");
  body()->layout()->addWidget(warning_);
  picture_ = addPicture("terrainPicture", [this](QPainter& p) { paintPicture(p); });
  picture_->setMouseTracking(true);
  picture_->press = [this](QMouseEvent* e) { press(e); };
  picture_->move = [this](QMouseEvent* e) { moveTo(e); };
  picture_->release = [this](QMouseEvent* e) { release(e); };

  info_ = new QLabel(this);
  info_->setContentsMargins(2, 0, 8, 0);
  base_ = new QLabel(this);
  footer()->addWidget(info_);
  footer()->addWidget(base_, 1);
  // Takes a pointer to a hook member and looks the hook up at each click, so a hook set after
  // construction still works and an unset one makes the button do nothing.
  const auto run = [this](std::function<void(const std::string&)> TerrainViewHooks::*hook) {
    return [this, hook] {
      const auto& f = host_.terrain.*hook;
      if (f) f(in_.record.terrainId);
    };
  };
  auto* bake = addFooterButton(host_.textFor("float.terrain.bake"), host_.textFor("float.terrain.bake"),
                               run(&TerrainViewHooks::bake));
  bake->setToolTip(host_.textFor("float.terrain.bakeHint"));
  auto* png = addFooterButton(host_.textFor("float.terrain.png"), host_.textFor("float.terrain.png"),
                              run(&TerrainViewHooks::exportPng));
  png->setToolTip(host_.textFor("float.terrain.pngHint"));

  followRecord(list_, [this] { return in_.record.id; });
  // Size, position and zoom are captured once at the press, because the record changes during the
  // drag as onGripMove writes to the list.
  onGripPress = [this](FloatEdge edge) {
    const TerrainSize size = terrainPixelSize(terrain_);
    zoom_ = FloatZoom{edge,
                      std::max(1.0, double(size.width)),
                      std::max(1.0, double(size.height)),
                      {in_.record.x, in_.record.y},
                      in_.record.zoom,
                      kMinTerrainFloatZoom,
                      kMaxTerrainFloatZoom,
                      0.08,
                      false};
  };
  onGripMove = [this](FloatEdge, double dx, double dy) {
    if (!zoom_) return;
    const ZoomResult r = zoom_->move(dx, dy);
    // A copy, so the same float is moved below even if setFloatZoom leads to a setInput that
    // replaces in_.
    const std::string id = in_.record.id;
    list_.setFloatZoom(id, r.zoom);
    if (r.position) list_.moveFloat(id, r.position->x, r.position->y);
  };
  onGripEnd = [this] { zoom_.reset(); };
  onClose = [this] { list_.closeFloat(in_.record.id); };
  onContextMenu = [this](QPoint global) {
    if (host_.openMenu) host_.openMenu(global, menuItems());
  };
}

QWidget* TerrainViewWindow::picture() const { return picture_; }

void TerrainViewWindow::buildTools() {
  toolRow_ = new QWidget(body());
  auto* row = new QHBoxLayout(toolRow_);
  row->setContentsMargins(2, 1, 2, 1);
  row->setSpacing(2);
  auto* group = new SegmentedControl(toolRow_);
  for (int i = 0; i < 4; ++i) {
    tools_[i] = group->addSegment(new Segment(false, group));
    tools_[i]->setText(QString::fromUtf8(kTools[i].glyph));
    const QString name = host_.textFor(kTools[i].key);
    tools_[i]->setAccessibleName(name);
    tools_[i]->setToolTip(name);
    // A tool change drops the drag in progress. release builds its request from the current tool_,
    // so without this a stroke begun with the pen could end as an eraser request.
    connect(tools_[i], &QToolButton::clicked, this, [this, tool = kTools[i].tool] {
      tool_ = tool;
      stroke_.reset();
      rectStart_.reset();
      previewCells_.reset();
      showTools();
      picture_->update();
    });
  }
  row->addWidget(group);
  // The label and both mode buttons sit in a widget of their own, so showTools can hide them
  // together.
  modeRow_ = new QWidget(toolRow_);
  auto* modeLine = new QHBoxLayout(modeRow_);
  modeLine->setContentsMargins(4, 0, 0, 0);
  modeLine->setSpacing(2);
  auto* label = new QLabel(host_.textFor("float.terrain.mode"), modeRow_);
  modeRow_->setToolTip(host_.textFor("float.terrain.modeHint"));
  modeLine->addWidget(label);
  auto* modes = new SegmentedControl(modeRow_);
  modes->setAccessibleName(host_.textFor("float.terrain.mode"));
  // showTools addresses these by number: Connect has to stay at 0 and Path at 1.
  const std::pair<TerrainPaintMode, const char*> kModes[2] = {{TerrainPaintMode::Connect, "float.terrain.modeConnect"},
                                                              {TerrainPaintMode::Path, "float.terrain.modePath"}};
  for (int i = 0; i < 2; ++i) {
    modes_[i] = modes->addSegment(new Segment(false, modes));
    const QString name = host_.textFor(kModes[i].second);
    modes_[i]->setText(name);
    modes_[i]->setAccessibleName(name);
    // The hint's key is the name's key with "Hint" added, as in "float.terrain.modePathHint".
    modes_[i]->setToolTip(host_.textFor(std::string(kModes[i].second) + "Hint"));
    connect(modes_[i], &QToolButton::clicked, this, [this, mode = kModes[i].first] {
      mode_ = mode;
      // Stored at once, so a window built later on the same store starts in this mode.
      if (host_.terrain.store) storeTerrainPaintMode(*host_.terrain.store, mode);
      showTools();
    });
  }
  modeLine->addWidget(modes);
  row->addWidget(modeRow_);
  row->addStretch(1);
  body()->layout()->addWidget(toolRow_);
  showTools();
}

// The buttons hold no state of their own: they mirror tool_ and mode_, so code that changes either
// has to call this. The mode row shows only for tools that terrainToolJoins accepts.
void TerrainViewWindow::showTools() {
  for (int i = 0; i < 4; ++i) tools_[i]->setActive(kTools[i].tool == tool_);
  modes_[0]->setActive(mode_ == TerrainPaintMode::Connect);
  modes_[1]->setActive(mode_ == TerrainPaintMode::Path);
  modeRow_->setVisible(terrainToolJoins(tool_));
}

QSize TerrainViewWindow::pictureSize() const {
  const TerrainSize size = terrainPixelSize(terrain_);
  const double zoom = in_.record.zoom;
  // Rounds down and keeps each side between 1 and 32768 (4096 * 8): 50 pixels at zoom 0.25 give
  // 12. The upper limit is applied while the value is still a double, since casting one too large
  // for int is undefined.
  const auto side = [zoom](std::int64_t v) {
    return std::max(1, static_cast<int>(std::min<double>(kMaxShownSide * 8.0, std::floor(double(v) * zoom))));
  };
  return {side(size.width), side(size.height)};
}

// Call this whenever the record, the document or the shown frame changes. in_ is replaced even
// when the result is false, but terrain_ and the widgets then keep what they had.
bool TerrainViewWindow::setInput(TerrainViewInput input) {
  in_ = std::move(input);
  if (!in_.editor) return false;
  const Document& doc = in_.editor->doc();
  const Terrain* terrain = terrainById(doc, in_.record.terrainId);
  if (!terrain) return false;
  // Compared before terrain_ is overwritten. A stroke, rectangle or preview made for the old
  // number of columns and rows does not fit the new grid, while a change of cells alone lets the
  // drag go on.
  const bool shapeChanged = terrain_.cols != terrain->cols || terrain_.rows != terrain->rows;
  terrain_ = *terrain;
  if (shapeChanged) {
    stroke_.reset();
    rectStart_.reset();
    previewCells_.reset();
  }
  const QString name = QString::fromStdString(terrain_.name);
  picture_->setAccessibleName(name);
  setBarTexts(host_, host_.textFor("float.terrain.windowAria", {terrain_.name}), name,
              host_.textFor("float.refBarHint"), in_.record.pinned, host_.textFor("float.terrain.closeHint"));
  // The label shows a fixed text; the exact problem goes into its tooltip, untranslated when the
  // host has no translator.
  const auto problem = validateTerrainPlacement(doc, terrain_);
  warning_->setVisible(problem.has_value());
  if (problem) {
    warning_->setText(host_.textFor("notice.terrainNoBase"));
    warning_->setToolTip(QString::fromStdString(host_.terrain.translateError ? host_.terrain.translateError(*problem)
                                                                             : *problem));
  }
  const TerrainFooterText footerText = terrainFooterText(doc, terrain_);
  info_->setText(host_.textFor("float.terrain.info", footerText.info));
  base_->setText(host_.textFor("float.terrain.base", footerText.base));
  base_->setToolTip(QString::fromStdString(footerText.baseTitle));
  updateImage();
  picture_->setFixedSize(pictureSize());
  const int width = static_cast<int>(std::ceil(terrainWindowWidth(terrain_, in_.record.zoom)));
  // Fixed before adjustSize, so the height is worked out for this width, including the lines the
  // warning wraps to. Fixing it again afterwards makes the width hold whatever adjustSize chose.
  setFixedWidth(width);
  adjustSize();
  setFixedWidth(width);
  move(static_cast<int>(in_.record.x), static_cast<int>(in_.record.y));
  picture_->update();
  return true;
}

// Renders the terrain unscaled into image_; paintPicture applies the zoom, so zooming needs no new
// image. in_.editor has to be set.
void TerrainViewWindow::updateImage() {
  const Document& doc = in_.editor->doc();
  // The editor is part of the key because two documents can have the same revision number.
  ImageKey key{in_.editor->revision(), in_.editor.get(), in_.frameId, terrain_};
  if (previewCells_) {
    Terrain shown = terrain_;
    shown.cells = *previewCells_;
    image_ = imageOf(terrainPicture(doc, shown, in_.frameId, kMaxShownSide));
    // image_ now holds the preview, so no key may match it. Otherwise the first call after the
    // stroke could take the preview for the real terrain.
    imageKey_.reset();
    return;
  }
  if (imageKey_ && *imageKey_ == key) return;
  image_ = imageOf(terrainPicture(doc, terrain_, in_.frameId, kMaxShownSide));
  imageKey_ = std::move(key);
}

// Paints from back to front: checkerboard, tiles, cell borders, cut edges, then the accent frame,
// which has to stay visible over all of them.
void TerrainViewWindow::paintPicture(QPainter& p) {
  const QSize box = pictureSize();
  const QRectF area(0, 0, box.width(), box.height());
  paintChecker(p, area);
  const double zoom = in_.record.zoom;
  if (!image_.isNull()) {
    // Without smoothing, enlarged pixels keep hard edges.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRectF(0, 0, image_.width() * zoom, image_.height() * zoom), image_);
  }
  const double dpr = devicePixelRatioF();
  const double cell = terrain_.tile * zoom;
  if (terrainCellBordersShown(terrain_, zoom, dpr)) {
    QPen pen(QColor(0, 0, 0, 46));
    pen.setCosmetic(true);
    p.setPen(pen);
    // Inner borders only: three columns get lines at 1 and 2, none at the outer edge.
    for (int c = 1; c < terrain_.cols; ++c) p.drawLine(QPointF(c * cell, 0), QPointF(c * cell, area.height()));
    for (int r = 1; r < terrain_.rows; ++r) p.drawLine(QPointF(0, r * cell), QPointF(area.width(), r * cell));
  }
  // Taken from the preview during a stroke, so the cut edges change along with the tiles.
  const Pixels& cells = previewCells_ ? *previewCells_ : terrain_.cells;
  const auto cuts = terrainCutEdges(cells, terrain_.cols, terrain_.rows);
  if (!cuts.empty()) {
    // Widths are worked out in device pixels and divided by dpr to give logical ones. A cell of 32
    // at dpr 2 gives 8 / 2 = 4 outside and 4 / 2 = 2 inside; a cell of 16 at dpr 1 falls back to
    // the minimums 4 and 2.
    const double outer = std::max(4.0, cell * dpr / 8) / dpr, inner = std::max(2.0, cell * dpr / 16) / dpr;
    // The wide dark lines of all cuts come before the narrow light ones, so the edge shows on dark
    // and light tiles and no cell's dark line covers a neighbour's light one.
    for (const auto& [width, color] : {std::pair{outer, QColor(0, 0, 0, 179)}, std::pair{inner, QColor(255, 255, 255, 230)}}) {
      QPen pen(color, width, Qt::SolidLine, Qt::FlatCap);
      p.setPen(pen);
      for (const TerrainCut& c : cuts) {
        const double x0 = c.x * cell, y0 = c.y * cell, x1 = x0 + cell, y1 = y0 + cell;
        // Bits of cut: 2 is the top side, 4 the right, 8 the bottom and 16 the left, so 6 draws
        // top and right.
        if (c.cut & 2) p.drawLine(QPointF(x0, y0), QPointF(x1, y0));
        if (c.cut & 4) p.drawLine(QPointF(x1, y0), QPointF(x1, y1));
        if (c.cut & 8) p.drawLine(QPointF(x0, y1), QPointF(x1, y1));
        if (c.cut & 16) p.drawLine(QPointF(x0, y0), QPointF(x0, y1));
      }
    }
  }
  QPen accent(palette().color(QPalette::Highlight), 2);
  p.setPen(accent);
  p.setBrush(Qt::NoBrush);
  // A rectangle drag replaces the hover frame. The pen is 2 wide and centred on its line, so an
  // inset of 1 keeps the frame inside the cells: 3 cells of 16 are framed from 1 to 47.
  if (rectStart_) {
    const TerrainRect r = terrainRectBetween(*rectStart_, rectEnd_);
    p.drawRect(QRectF(r.x * cell + 1, r.y * cell + 1, r.w * cell - 2, r.h * cell - 2));
  } else if (hover_) {
    p.drawRect(QRectF(hover_->x * cell + 1, hover_->y * cell + 1, cell - 2, cell - 2));
  }
}

TerrainCellPos TerrainViewWindow::rawCellAt(QPointF pos) const {
  // The lower limit avoids a division by zero when the tile size is 0.
  const double cell = std::max(1e-9, terrain_.tile * in_.record.zoom);
  // floor, not a plain cast: x = -3 with cells of 16 has to give column -1, where a cast would
  // give 0 and place the point inside the grid.
  return {static_cast<int>(std::floor(pos.x() / cell)), static_cast<int>(std::floor(pos.y() / cell))};
}

std::optional<TerrainCellPos> TerrainViewWindow::cellAt(QPointF pos) const {
  return terrainCellAt(terrain_, pos.x(), pos.y(), in_.record.zoom);
}

void TerrainViewWindow::press(QMouseEvent* e) {
  // Runs before the button check, so a press of any button takes the focus.
  if (onFocus) onFocus();
  if (e->button() != Qt::LeftButton) return;
  const auto cell = cellAt(e->position());
  if (!cell) return;
  const auto& paint = host_.terrain.paint;
  switch (tool_) {
    case TerrainTool::Bucket:
      // A fill is complete on the press. It sets neither rectStart_ nor stroke_, so moveTo and
      // release have nothing to carry on.
      if (paint) paint(in_.record.terrainId, fillRequest(*cell));
      return;
    case TerrainTool::Rect:
      rectStart_ = *cell;
      // Both corners are set now, so a click without any movement still makes a rectangle on
      // release.
      rectEnd_ = *cell;
      picture_->update();
      return;
    case TerrainTool::Pen:
    case TerrainTool::Eraser:
      stroke_.emplace(terrain_.cols, terrain_.rows);
      // The pressed cell is part of the stroke, so a single click paints too.
      stroke_->add(cell->x, cell->y);
      previewCells_ = strokePreviewCells(terrain_, *stroke_, tool_, mode_);
      updateImage();
      picture_->update();
      return;
  }
}

void TerrainViewWindow::moveTo(QMouseEvent* e) {
  const auto cell = cellAt(e->position());
  // Mouse tracking is on, so this also runs with no button held and keeps the hover frame up to
  // date.
  if (hover_ != cell) {
    hover_ = cell;
    picture_->update();
  }
  if (!(e->buttons() & Qt::LeftButton)) return;
  if (rectStart_) {
    const TerrainCellPos raw = rawCellAt(e->position());
    // Clamping lets the corner follow the pointer along the edge when the drag leaves the grid.
    const TerrainCellPos end = clampTerrainCell(terrain_, raw.x, raw.y);
    if (!(end == rectEnd_)) {
      rectEnd_ = end;
      picture_->update();
    }
  } else if (stroke_) {
    const TerrainCellPos raw = rawCellAt(e->position());
    // The stroke gets the unclamped cell: clamping would paint along the border while the pointer
    // is outside. A false result means the preview need not be made again.
    if (stroke_->add(raw.x, raw.y)) {
      previewCells_ = strokePreviewCells(terrain_, *stroke_, tool_, mode_);
      updateImage();
      picture_->update();
    }
  }
}

void TerrainViewWindow::release(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const auto& paint = host_.terrain.paint;
  const std::string id = in_.record.terrainId;
  if (rectStart_) {
    const TerrainRect rect = terrainRectBetween(*rectStart_, rectEnd_);
    // Cleared before the hook runs, so a setInput or repaint caused by the hook finds no drag in
    // progress.
    rectStart_.reset();
    picture_->update();
    if (paint) paint(id, rectRequest(rect, mode_));
    return;
  }
  if (!stroke_) return;
  const TerrainStroke stroke = std::move(*stroke_);
  stroke_.reset();
  // The preview stays up until the op has changed the terrain, so nothing flickers.
  if (!stroke.cells().empty() && paint) paint(id, strokeRequest(stroke, tool_, mode_));
  // If the stroke was empty or no hook is set, dropping the preview brings the picture back to the
  // unchanged terrain_.
  previewCells_.reset();
  updateImage();
  picture_->update();
}

// The entries capture the ids by value, so they act on the window the menu was opened for even if
// in_ has changed by the time one is chosen.
std::vector<ContextMenuItem> TerrainViewWindow::menuItems() {
  const FloatWindow f = in_.record;
  const std::string id = f.id;
  const std::string terrainId = f.terrainId;
  const auto textFor = [this](std::string_view key, const std::vector<std::string>& args = {}) {
    return host_.textFor(key, args).toStdString();
  };
  const auto hook = [this, terrainId](std::function<void(const std::string&)> TerrainViewHooks::*member) {
    return [this, terrainId, member] {
      const auto& run = host_.terrain.*member;
      if (run) run(terrainId);
    };
  };
  // Worked out only for its zoom, which is the value that the reset entry names, sets and compares
  // with.
  const TerrainWindowPlace fresh = terrainWindowPlace(terrain_, 0);
  std::vector<ContextMenuItem> items;
  ContextMenuItem pin = ContextMenuItem::entry(textFor("float.pin"), [this, id] { list_.toggleFloatPin(id); });
  pin.checked = f.pinned;
  items.push_back(pin);
  ContextMenuItem reset = ContextMenuItem::entry(textFor("float.zoomReset", {jsNumberToString(fresh.zoom)}),
                                                 [this, id, z = fresh.zoom] { list_.setFloatZoom(id, z); });
  // Exact comparison is enough, because the reset writes this very number.
  reset.disabled = f.zoom == fresh.zoom;
  items.push_back(reset);
  items.push_back(ContextMenuItem::separator());
  items.push_back(ContextMenuItem::entry(textFor("float.terrain.rename"), hook(&TerrainViewHooks::rename)));
  items.push_back(ContextMenuItem::entry(textFor("float.terrain.settings"), hook(&TerrainViewHooks::settings)));
  items.push_back(ContextMenuItem::separator());
  items.push_back(ContextMenuItem::entry(textFor("float.terrain.bake"), hook(&TerrainViewHooks::bake)));
  items.push_back(ContextMenuItem::entry(textFor("float.terrain.png"), hook(&TerrainViewHooks::exportPng)));
  items.push_back(ContextMenuItem::separator());
  ContextMenuItem remove = ContextMenuItem::entry(textFor("float.terrain.delete"), hook(&TerrainViewHooks::remove));
  remove.danger = true;
  items.push_back(remove);
  items.push_back(ContextMenuItem::entry(textFor("float.closeWindow"), [this, id] { list_.closeFloat(id); }));
  return items;
}

}  // namespace dad
