/*
 * Shows one reference image from a float record and turns clicks, grip drags, footer buttons and
 * menu entries into calls on the float list. The handlers here leave record_ alone: a change shows
 * once setInput brings in a new record, which refreshes the picture, bar texts, footer, size and
 * position together. Painting and colour picking both measure from the centre of the box given by
 * pictureSize, so a click maps back through the same layout that was drawn.
 */
#include "editor/canvas/reference_float.h"

#include <algorithm>
#include <cstdio>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "editor/core/values/js_value.h"

namespace dad {

// Pixels lie row by row, four bytes each with alpha last: at width 10, x 3, y 2 the index is (2 *
// 10 + 3) * 4 = 92 and alpha is at 95. The range check comes first, because a negative coordinate
// would wrap to a huge index in the unsigned arithmetic.
std::optional<std::string> opaqueHexAt(const FloatImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return std::nullopt;
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
  // A buffer shorter than the stated size gives nothing instead of a read past its end. An alpha
  // of 1 is already enough for a colour.
  if (at + 3 >= image.rgba.size() || image.rgba[at + 3] == 0) return std::nullopt;
  // Seven characters and the terminating zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]);
  return std::string(text);
}

// Connects the handlers once. They read record_ when they run, not when they are made, so they
// need no reconnecting after setInput.
ReferenceFloat::ReferenceFloat(FloatList& list, FloatHost& host, QWidget* parent)
    : FloatingWindow(parent), list_(list), host_(host) {
  picture_ = addPicture("referencePicture", [this](QPainter& p) { paintPicture(p); });
  picture_->press = [this](QMouseEvent* e) {
    if (onFocus) onFocus();
    if (e->button() == Qt::LeftButton && eyedrop_) pickAt(e->position());
  };
  // The id is passed as a function because record_ is still empty at construction.
  followRecord(list_, [this] { return record_.id; });
  onGripPress = [this](FloatEdge edge) {
    // An odd number of quarter turns swaps the sides, and the drag has to work with the width and
    // height as seen.
    const bool odd = record_.rot % 2 != 0;
    const double iw = odd ? record_.height : record_.width;
    const double ih = odd ? record_.width : record_.height;
    // The detent shrinks as the longer side grows: 200 pixels give 4 / 200 = 0.02, while 50 or
    // fewer give the cap of 0.08. The 1.0 keeps an empty image from dividing by zero.
    const double detent = std::min(0.08, 4 / std::max({1.0, iw, ih}));
    zoom_ = FloatZoom{edge, iw, ih, {record_.x, record_.y}, record_.zoom, kMinImageFloatZoom, 8, detent, false};
  };
  onGripMove = [this](FloatEdge, double dx, double dy) {
    if (!zoom_) return;
    const ZoomResult r = zoom_->move(dx, dy);
    // A copy of the id keeps both calls on the same float even if the first one leads to a new
    // record_.
    const std::string id = record_.id;
    list_.setFloatZoom(id, r.zoom);
    if (r.position) list_.moveFloat(id, r.position->x, r.position->y);
  };
  onGripEnd = [this] { zoom_.reset(); };
  onClose = [this] { list_.closeFloat(record_.id); };
  onContextMenu = [this](QPoint global) {
    if (host_.openMenu) host_.openMenu(global, menuItems());
  };
}

QSize ReferenceFloat::pictureSize() const {
  const bool odd = record_.rot % 2 != 0;
  const int iw = odd ? record_.height : record_.width;
  const int ih = odd ? record_.width : record_.height;
  return {std::max(1, static_cast<int>(jsRound(iw * record_.zoom))), std::max(1, static_cast<int>(jsRound(ih * record_.zoom)))};
}

// The record is stored first because the footer, the picture size and the painting below all read
// it.
void ReferenceFloat::setInput(const FloatWindow& record, bool eyedropActive) {
  record_ = record;
  eyedrop_ = eyedropActive;
  // Compares the image pointer, not its pixels, so moving, zooming or turning the float does not
  // convert the image again. Pixels edited in place behind the same pointer would go unnoticed.
  if (imageOf_ != record_.source) {
    imageOf_ = record_.source;
    // A QImage built over outside bytes does not own them, so the deep copy lets image_ outlive
    // the source buffer. No source or an empty one leaves image_ null, and then paintPicture draws
    // nothing.
    image_ = imageOf_ && !imageOf_->rgba.empty()
                 ? QImage(imageOf_->rgba.data(), imageOf_->width, imageOf_->height, imageOf_->width * 4,
                          QImage::Format_RGBA8888)
                       .copy()
                 : QImage();
  }
  const QString name = QString::fromStdString(record_.name);
  setBarTexts(host_, host_.textFor("float.refWindowAria", {record_.name}), name, host_.textFor("float.refBarHint"),
              record_.pinned, host_.textFor("float.refCloseHint"));
  rebuildFooter();
  // The picture gets its new size before adjustSize, which fits the window around it. The width is
  // then fixed from the picture, so a long name or a full footer cannot widen the window.
  picture_->setFixedSize(pictureSize());
  adjustSize();
  setFixedWidth(pictureSize().width() + 2);
  move(static_cast<int>(record_.x), static_cast<int>(record_.y));
  picture_->update();
}

// Qt applies the last transform to the points first: the image is turned, then mirrored, then
// moved to the middle of the box. The flips therefore act on the picture as seen: after one turn
// its top edge is on the right, and flipH brings it to the left.
void ReferenceFloat::paintPicture(QPainter& p) {
  const QSize box = pictureSize();
  if (image_.isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform, record_.smooth);
  p.translate(box.width() / 2.0, box.height() / 2.0);
  p.scale(record_.flipH ? -1 : 1, record_.flipV ? -1 : 1);
  p.rotate(90.0 * record_.rot);
  // The sides are not swapped here, since the rotation already turns the target. They are also
  // unrounded, so they can differ slightly from the box.
  const double w = record_.width * record_.zoom, h = record_.height * record_.zoom;
  const QRectF target(-w / 2, -h / 2, w, h);
  paintChecker(p, target);
  p.drawImage(target, image_);
}

// Reads the colour from the source pixels, not from the screen, so smoothing, zoom and the
// checkerboard do not alter it. A click that meets no pixel, or a fully transparent one, picks
// nothing.
void ReferenceFloat::pickAt(QPointF pos) {
  const QSize box = pictureSize();
  const auto pixel = referencePixelAt(pos.x() - box.width() / 2.0, pos.y() - box.height() / 2.0,
                                      record_.orientation(), record_.zoom, record_.width, record_.height);
  if (!pixel || !record_.source) return;
  if (auto color = opaqueHexAt(*record_.source, pixel->x, pixel->y); color && host_.eyedrop) host_.eyedrop(*color);
}

// Rebuilds the buttons from scratch on each setInput, so their checked marks come from the record
// and not from the last click.
void ReferenceFloat::rebuildFooter() {
  // Taking an item shifts the rest down, so index 0 is right until the layout is empty. The taken
  // item is ours to delete, but its widget is a separate object.
  while (QLayoutItem* item = footer()->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // The rebuild may run inside the click of one of these buttons, so the widget is hidden now
      // and deleted once control is back in the event loop.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const std::string id = record_.id;
  const auto parts = orientationParts(record_.orientation());
  // The reset button exists only while the view is turned or mirrored, and its tooltip spells out
  // how.
  if (!parts.empty()) {
    std::string description;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i) description += host_.textFor("float.orientJoin").toStdString();
      // Parts that start with "float." are text keys to look up; others are shown as they are.
      description += parts[i].starts_with("float.") ? host_.textFor(parts[i]).toStdString() : parts[i];
    }
    addFooterButton(QString::fromUtf8("⟲"), host_.textFor("float.orientResetAria"), [this, id] {
      list_.resetFloatOrient(id);
    })->setToolTip(host_.textFor("float.orientResetHint", {description}));
  }
  addFooterButton(QString::fromUtf8("↶"), host_.textFor("float.rotateLeft"), [this, id] { list_.rotateFloat(id, -1); });
  addFooterButton(QString::fromUtf8("↷"), host_.textFor("float.rotateRight"), [this, id] { list_.rotateFloat(id, 1); });
  auto* flipH = addFooterButton(QString::fromUtf8("⇋"), host_.textFor("float.flipH"), [this, id] { list_.flipFloat(id, 'h'); });
  flipH->setCheckable(true);
  flipH->setChecked(record_.flipH);
  auto* flipV = addFooterButton(QString::fromUtf8("⇵"), host_.textFor("float.flipV"), [this, id] { list_.flipFloat(id, 'v'); });
  flipV->setCheckable(true);
  flipV->setChecked(record_.flipV);
  addFooterButton(QString::fromUtf8("↘"), host_.textFor("float.flipDiagMain"),
                  [this, id] { list_.flipFloatDiag(id, ViewDiagonal::Main); });
  addFooterButton(QString::fromUtf8("↗"), host_.textFor("float.flipDiagAnti"),
                  [this, id] { list_.flipFloatDiag(id, ViewDiagonal::Anti); });
  footer()->addStretch(1);
}

// Builds the entries from a copy of the record. The on/off entries capture the value as it was
// then and send its opposite.
std::vector<ContextMenuItem> ReferenceFloat::menuItems() {
  const FloatWindow f = record_;
  const std::string id = f.id;
  const auto textFor = [this](std::string_view key, const std::vector<std::string>& args = {}) {
    return host_.textFor(key, args).toStdString();
  };
  const auto checked = [](ContextMenuItem item, bool on) {
    item.checked = on;
    return item;
  };
  const double fitZoom = imageFloatZoomFor(f.width, f.height);
  const bool oriented = f.rot != 0 || f.flipH || f.flipV;
  std::vector<ContextMenuItem> items;
  items.push_back(checked(ContextMenuItem::entry(textFor("float.pin"), [this, id] { list_.toggleFloatPin(id); }), f.pinned));
  // The label says the reverse of the field: the entry is checked when tabOnly is false, and
  // choosing it while tabOnly is true sends false.
  items.push_back(checked(ContextMenuItem::entry(textFor("float.showOnAllTabs"),
                                                 [this, id, on = f.tabOnly] { list_.setFloatTabOnly(id, !on); }),
                          !f.tabOnly));
  ContextMenuItem reset = ContextMenuItem::entry(textFor("float.zoomReset", {jsNumberToString(fitZoom)}),
                                                 [this, id, fitZoom] { list_.setFloatZoom(id, fitZoom); });
  // An exact comparison, so a zoom even slightly off the fitting one keeps the entry enabled.
  reset.disabled = f.zoom == fitZoom;
  items.push_back(reset);
  items.push_back(checked(ContextMenuItem::entry(textFor("float.smooth"), [this, id, on = f.smooth] {
                            list_.setFloatSmooth(id, !on);
                          }),
                          f.smooth));
  items.push_back(ContextMenuItem::separator());
  items.push_back(ContextMenuItem::entry(textFor("float.placeUnderlay"), [this, id] {
    if (host_.placeUnderlay) host_.placeUnderlay(id);
  }));
  items.push_back(ContextMenuItem::separator());
  items.push_back(ContextMenuItem::entry(textFor("float.rotateRight"), [this, id] { list_.rotateFloat(id, 1); }));
  items.push_back(ContextMenuItem::entry(textFor("float.rotateLeft"), [this, id] { list_.rotateFloat(id, -1); }));
  items.push_back(checked(ContextMenuItem::entry(textFor("float.flipH"), [this, id] { list_.flipFloat(id, 'h'); }), f.flipH));
  items.push_back(checked(ContextMenuItem::entry(textFor("float.flipV"), [this, id] { list_.flipFloat(id, 'v'); }), f.flipV));
  items.push_back(ContextMenuItem::entry(textFor("float.flipDiagMain"), [this, id] { list_.flipFloatDiag(id, ViewDiagonal::Main); }));
  items.push_back(ContextMenuItem::entry(textFor("float.flipDiagAnti"), [this, id] { list_.flipFloatDiag(id, ViewDiagonal::Anti); }));
  ContextMenuItem orient = ContextMenuItem::entry(textFor("float.orientReset"), [this, id] { list_.resetFloatOrient(id); });
  orient.disabled = !oriented;
  items.push_back(orient);
  items.push_back(ContextMenuItem::separator());
  items.push_back(ContextMenuItem::entry(textFor("float.closeWindow"), [this, id] { list_.closeFloat(id); }));
  return items;
}

}  // namespace dad
