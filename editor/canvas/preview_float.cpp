/*
 * Runs a floating preview window that shows a document with its own zoom, pan, orientation,
 * variant and frame. setInput is the one place that replaces in_, and from there it refreshes the
 * cached image, the footer, the size and the playback timer. User actions do not edit in_.record;
 * they write to list_, and the window shows the result once setInput delivers the changed record.
 * Only the drag in progress, the playing state and the ping-pong direction live in the window
 * itself. The geometry is handed to host_.geometryCommit at the end of a gesture, not during it.
 */
#include "editor/canvas/preview_float.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "editor/core/colour/palette.h"
#include "editor/core/render/composite.h"
#include "editor/core/values/js_value.h"

namespace dad {

namespace {

// The optional carries three cases: no value follows the active variant, an empty id means no
// variant, and anything else names one. The variant entries in menuItems tick themselves by the
// same three cases.
VariantChoice choiceOf(const std::optional<std::string>& variantId) {
  if (!variantId) return VariantChoice::active();
  if (variantId->empty()) return VariantChoice::none();
  return VariantChoice::byId(*variantId);
}

// A zoom of 1.5 reads "150%".
std::string percentText(double zoom) { return jsNumberToString(jsRound(zoom * 100)) + "%"; }

}  // namespace

PreviewFloat::PreviewFloat(FloatList& list, FloatHost& host, QWidget* parent)
    : FloatingWindow(parent), list_(list), host_(host) {
  picture_ = addPicture("previewPicture", [this](QPainter& p) { paintPicture(p); });
  picture_->press = [this](QMouseEvent* e) {
    // Comes before the button checks, so a press with any button focuses the window.
    if (onFocus) onFocus();
    if (e->button() != Qt::LeftButton) return;
    // With the eyedropper on, the press picks a colour and pan_ stays unset, so the moves that
    // follow do nothing.
    if (in_.eyedropActive) return pickAt(e->position());
    const PreviewSize s = viewSize();
    if (s.pannable()) pan_ = FloatPan{in_.record.panX, in_.record.panY, false};
    // Kept in global coordinates, so the measured distance does not depend on where the picture
    // lies in the window.
    panStart_ = e->globalPosition();
  };
  picture_->move = [this](QMouseEvent* e) {
    if (!pan_ || !(e->buttons() & Qt::LeftButton)) return;
    // The distance is always taken from the press, not from the previous move, so dropped or
    // merged move events do no harm. The result is rounded and held within the limits before it is
    // stored.
    const Point2 to = pan_->move(e->globalPosition().x() - panStart_.x(), e->globalPosition().y() - panStart_.y());
    const PreviewSize s = viewSize();
    list_.panFloat(in_.record.id, clampPan(static_cast<int>(jsRound(to.x)), s.limitX),
                   clampPan(static_cast<int>(jsRound(to.y)), s.limitY));
  };
  picture_->release = [this](QMouseEvent*) {
    // The flag has to be read before the reset destroys it. A click that never became a drag
    // commits nothing.
    const bool moved = pan_ && pan_->moved;
    pan_.reset();
    if (moved && host_.geometryCommit) host_.geometryCommit(*list_.find(in_.record.id));
  };
  followRecord(list_, [this] { return in_.record.id; });
  onMoveEnd = [this] {
    // The record may already be gone from the list, in which case there is nothing to commit.
    if (const FloatWindow* f = list_.find(in_.record.id); f && host_.geometryCommit) host_.geometryCommit(*f);
  };
  onGripPress = [this](FloatEdge edge) {
    const PreviewSize s = viewSize();
    // Starts from the box as it is shown now, taken from viewSize rather than from the stored
    // viewW and viewH. Later moves pass their distance to this one start state.
    resize_ = FloatResize{edge, {double(s.boxW), double(s.boxH), in_.record.x, in_.record.y}, 32, false};
  };
  onGripMove = [this](FloatEdge, double dx, double dy) {
    if (!resize_) return;
    const BoxResult r = resize_->move(dx, dy);
    list_.resizeFloatBox(in_.record.id, r.w, r.h, r.x, r.y);
  };
  onGripEnd = [this] {
    resize_.reset();
    // A finished resize is stored the same way as a finished window move.
    onMoveEnd();
  };
  // Closing stores the place first, so the next preview opens there.
  onClose = [this] {
    const std::string id = in_.record.id;
    if (const FloatWindow* f = list_.find(id); f && host_.geometryCommit) host_.geometryCommit(*f);
    list_.closeFloat(id);
  };
  onTitleDoubleClick = [this] {
    if (host_.activateTab) host_.activateTab(in_.record.tabId);
  };
  onContextMenu = [this](QPoint global) {
    if (host_.openMenu) host_.openMenu(global, menuItems());
  };
}

// The document's tile mode must include this axis. On the window's side only a flag equal to false
// switches tiling off.
bool PreviewFloat::tiledX() const {
  const auto& tile = doc().tile;
  return tile && (*tile == "x" || *tile == "both") && in_.record.tiled != false;
}

bool PreviewFloat::tiledY() const {
  const auto& tile = doc().tile;
  return tile && (*tile == "y" || *tile == "both") && in_.record.tiled != false;
}

// Any value in record.sync takes the window out of sync, whatever that value is. A preview whose
// tab is not the active one is never synced.
bool PreviewFloat::synced() const { return in_.activeTab && !in_.record.sync.has_value(); }

int PreviewFloat::shownFrame() const {
  const int count = static_cast<int>(doc().frames.size());
  const int frame = synced() ? in_.canvasFrame : in_.record.frameIdx;
  // With 3 frames, an index of 5 becomes 2. The inner max keeps the upper bound from falling below
  // the lower one when there are no frames. The result is then 0, which is not a valid index, so
  // code that reads a frame must rule out an empty list first.
  return std::clamp(frame, 0, std::max(0, count - 1));
}

PreviewSize PreviewFloat::viewSize() const {
  return previewSize({doc().width, doc().height, in_.record.zoom, in_.record.rot, tiledX(), tiledY(),
                      in_.record.viewW, in_.record.viewH});
}

void PreviewFloat::setInput(PreviewInput input) {
  // Must be read before in_ is replaced. An input without an editor returns early and leaves this
  // true for the next one, so autoplay still gets its chance.
  const bool first = !in_.editor;
  in_ = std::move(input);
  if (!in_.editor) return;
  // Autoplay acts on the first input only, so a preview the user has stopped does not start again
  // with the next change.
  if (first && in_.record.autoplay && doc().frames.size() >= 2 && !synced()) playing_ = true;
  // Playback cannot outlast the loss of its frames or a switch to sync. This precedes
  // rebuildFooter and armPlayback, which both read playing_.
  if (doc().frames.size() < 2 || synced()) playing_ = false;
  const FloatWindow& f = in_.record;
  setBarTexts(host_, host_.textFor("float.windowAria", {in_.title}), QString::fromStdString(in_.title),
              host_.textFor("float.barHint"), f.pinned, host_.textFor("float.closeHint"));
  refreshPicture();
  rebuildFooter();
  const PreviewSize s = viewSize();
  // The picture gets its size first, because adjustSize fits the window around its contents.
  picture_->setFixedSize(s.boxW, s.boxH);
  adjustSize();
  move(static_cast<int>(f.x), static_cast<int>(f.y));
  armPlayback();
  picture_->update();
}

void PreviewFloat::refreshPicture() {
  const int frame = shownFrame();
  // The live pixels stand in only while the window follows the active variant. A window with a
  // variant choice of its own is rendered from the document.
  const bool useLive = in_.live && !in_.record.variantId;
  const Key key{in_.editor.get(), in_.editor->revision(), frame, in_.record.variantId,
                useLive ? in_.live.get() : nullptr};
  // The key holds all that selects the picture, so pan, zoom and flips reuse the cached image. A
  // failed render is remembered too and is not tried again until the key changes.
  if (key == key_) return;
  key_ = key;
  const Document& d = doc();
  Pixels pixels;
  if (useLive) {
    pixels = *in_.live;
  } else if (!d.frames.empty()) {
    const Document shown = documentWithVariant(d, choiceOf(in_.record.variantId));
    pixels = flattenRgbaWithOpacity(shown, d.frames[static_cast<std::size_t>(frame)]->id);
  }
  const std::size_t expected = static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height) * 4;
  // Covers a document without frames, where pixels stays empty, and live pixels of another size. A
  // null image makes paintPicture stop after the background.
  if (pixels.size() != expected) {
    image_ = QImage();
    return;
  }
  // The inner QImage only points into the local pixels buffer, so the copy is needed for the image
  // to survive the return.
  image_ = QImage(pixels.data(), d.width, d.height, d.width * 4, QImage::Format_RGBA8888).copy();
}

void PreviewFloat::paintPicture(QPainter& p) {
  const PreviewSize s = viewSize();
  p.fillRect(picture_->rect(), palette().window());
  if (image_.isNull()) return;
  const FloatWindow& f = in_.record;
  const double z = f.zoom;
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Puts the origin at the box centre plus the pan. The pan is clamped again here because the
  // limits follow from the current view, not from the one it was stored under.
  p.translate(s.boxW / 2.0 + clampPan(f.panX, s.limitX), s.boxH / 2.0 + clampPan(f.panY, s.limitY));
  // Scaling is set before rotation, so the image is turned first and then mirrored on screen.
  // Swapping the two lines would mirror the other axis at odd quarter turns.
  p.scale(f.flipH ? -1 : 1, f.flipV ? -1 : 1);
  p.rotate(90.0 * f.rot);
  const double w = doc().width * z, h = doc().height * z;
  // Number of copies along each axis: an effW of 48 for a document 16 wide gives 3. At zoom 2 each
  // copy is 32 wide and the row starts at -48, which centres it on the origin.
  const int nx = s.effW / doc().width, ny = s.effH / doc().height;
  const QRectF whole(-nx * w / 2, -ny * h / 2, nx * w, ny * h);
  paintChecker(p, whole);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) p.drawImage(QRectF(whole.x() + i * w, whole.y() + j * h, w, h), image_);
}

void PreviewFloat::pickAt(QPointF pos) {
  const PreviewSize s = viewSize();
  const FloatWindow& f = in_.record;
  // The position is taken from the box centre with the same clamped pan as in paintPicture, so the
  // cell found is the one drawn under the pointer.
  const auto cell = previewCellAt(pos.x() - s.boxW / 2.0, pos.y() - s.boxH / 2.0, clampPan(f.panX, s.limitX),
                                  clampPan(f.panY, s.limitY), f.orientation(), f.zoom, doc().width, doc().height,
                                  tiledX(), tiledY());
  if (!cell || doc().frames.empty()) return;
  // The colour is looked up in the document with this window's variant applied, not in image_, so
  // live pixels have no say in it.
  const Document shown = documentWithVariant(doc(), choiceOf(f.variantId));
  const auto color =
      pickColorAt(shown, doc().frames[static_cast<std::size_t>(shownFrame())]->id, cell->x, cell->y);
  if (color && *color != "transparent" && host_.eyedrop) host_.eyedrop(*color);
}

void PreviewFloat::armPlayback() {
  const int frame = shownFrame();
  // Playback also needs the window not to be hidden and the host to supply a scheduler.
  const bool run = playing_ && !synced() && isVisibleTo(parentWidget()) && host_.scheduler.after;
  // Other changes leave a step that is already on its way alone.
  if (run && timer_.pending() && armedFrame_ == frame) return;
  timer_.stop();
  if (!run) return;
  armedFrame_ = frame;
  // The index is valid because setInput clears playing_ when there are fewer than two frames, and
  // it does so before calling this.
  const double duration = doc().frames[static_cast<std::size_t>(frame)]->durationMs;
  // A duration of zero or less counts as 100 ms, and short ones are raised to 20, so 5 becomes 20.
  const double delay = std::max(20.0, duration > 0 ? duration : 100.0);
  timer_.start(host_.scheduler, delay, [this, frame] {
    const int count = static_cast<int>(doc().frames.size());
    // The step only writes the next frame to the list. The timer is armed again when setInput
    // arrives with that frame. pingpong_ carries the direction from one step to the next.
    const PlaybackStep step = nextPlaybackFrame(frame, count, in_.playbackLoop, in_.playbackDir, pingpong_);
    pingpong_ = step.pingpongDir;
    list_.setFloatFrame(in_.record.id, step.next);
  });
}

void PreviewFloat::rebuildFooter() {
  // takeAt hands over the layout item, which is deleted here. Its widget must wait for
  // deleteLater, because the play button calls setInput and so gets here from inside its own
  // click. Hiding it keeps the old button from showing until then.
  while (QLayoutItem* item = footer()->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  const FloatWindow& f = in_.record;
  const std::string id = f.id;
  const auto parts = orientationParts(f.orientation());
  if (!parts.empty()) {
    std::string description;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i) description += host_.textFor("float.orientJoin").toStdString();
      // Parts that begin with "float." are text keys and get looked up; others go into the hint as
      // they are.
      description += parts[i].starts_with("float.") ? host_.textFor(parts[i]).toStdString() : parts[i];
    }
    auto* reset = addFooterButton(QString::fromUtf8("⟲"), host_.textFor("float.orientResetAria"),
                                  [this, id] { list_.resetFloatOrient(id); });
    reset->setToolTip(host_.textFor("float.orientResetHint", {description}));
  }
  const int count = static_cast<int>(doc().frames.size());
  if (count >= 2) {
    if (in_.activeTab) {
      auto* sync = addFooterButton(QString::fromUtf8("⇄"), host_.textFor("float.sync"), [this, id] {
        const bool on = !synced();
        list_.setFloatSync(id, on, in_.canvasFrame);
        if (on) playing_ = false;
      });
      sync->setCheckable(true);
      sync->setChecked(synced());
      sync->setToolTip(host_.textFor(synced() ? "float.syncOnHint" : "float.syncOffHint"));
    }
    if (!synced()) {
      auto* play = addFooterButton(playing_ ? QString::fromUtf8("■") : QString::fromUtf8("▶"),
                                   host_.textFor(playing_ ? "float.playStop" : "float.play"), [this, id] {
                                     playing_ = !playing_;
                                     if (const FloatWindow* rec = list_.find(id)) {
                                       // playing_ is not part of the record, so flipping it
                                       // changes nothing in the list. Running setInput on a copy
                                       // of the input, with the newest record, updates the button
                                       // and the timer.
                                       PreviewInput again = in_;
                                       again.record = *rec;
                                       setInput(std::move(again));
                                     }
                                   });
      play->setToolTip(host_.textFor("float.playHint"));
      // The step buttons capture this number. It stays right because each setInput with an editor
      // builds the footer anew.
      const int frame = shownFrame();
      addFooterButton(QString::fromUtf8("‹"), host_.textFor("float.prevFrame"), [this, id, frame] {
        list_.setFloatFrame(id, frame - 1);
      })->setEnabled(frame > 0);
      auto* counter = new QLabel(QString("%1/%2").arg(frame + 1).arg(count), footer()->parentWidget());
      counter->setAccessibleName(host_.textFor("float.frameCtl"));
      footer()->addWidget(counter);
      addFooterButton(QString::fromUtf8("›"), host_.textFor("float.nextFrame"), [this, id, frame] {
        list_.setFloatFrame(id, frame + 1);
      })->setEnabled(frame < count - 1);
    }
  }
  const auto zoomBy = [this, id](int step) {
    const int next = previewZoomStep(in_.record.zoom, step);
    // At the end of the range the step returns the same zoom, and the list is left alone.
    if (next == in_.record.zoom) return;
    const PreviewSize s = viewSize();
    list_.setFloatZoom(id, next, ViewBox{double(s.boxW), double(s.boxH)});
  };
  addFooterButton("-", host_.textFor("float.zoomOut"), [zoomBy] { zoomBy(-1); })->setEnabled(f.zoom > 1);
  auto* percent = new QLabel(QString::fromStdString(percentText(f.zoom)), footer()->parentWidget());
  percent->setAccessibleName(host_.textFor("float.zoomCtl"));
  footer()->addWidget(percent);
  addFooterButton("+", host_.textFor("float.zoomIn"), [zoomBy] { zoomBy(1); })->setEnabled(f.zoom < 20);
  auto* flipH = addFooterButton(QString::fromUtf8("⇋"), host_.textFor("float.flipH"), [this, id] { list_.flipFloat(id, 'h'); });
  flipH->setCheckable(true);
  flipH->setChecked(f.flipH);
  auto* flipV = addFooterButton(QString::fromUtf8("⇵"), host_.textFor("float.flipV"), [this, id] { list_.flipFloat(id, 'v'); });
  flipV->setCheckable(true);
  flipV->setChecked(f.flipV);
  footer()->addStretch(1);
}

// Sizes the box and sets the pan so that the slice fills the view. The fit and the id are worked
// out before the first list call, as f refers to in_.record and would change with a new input.
void PreviewFloat::fitSlice(const Slice& slice) {
  const FloatWindow& f = in_.record;
  const SliceFit fit = fitPreviewToSlice(slice.x, slice.y, slice.w, slice.h, f.orientation(), f.zoom, doc().width,
                                         doc().height);
  const std::string id = f.id;
  list_.resizeFloatBox(id, fit.viewW, fit.viewH);
  list_.panFloat(id, fit.panX, fit.panY);
  if (const FloatWindow* rec = list_.find(id); rec && host_.geometryCommit) host_.geometryCommit(*rec);
}

std::vector<ContextMenuItem> PreviewFloat::menuItems() {
  // A copy, not a reference: ticks and captured values describe the record as it was when the menu
  // was built, while the actions find the window by id.
  const FloatWindow f = in_.record;
  const std::string id = f.id;
  const auto textFor = [this](std::string_view key, const std::vector<std::string>& args = {}) {
    return host_.textFor(key, args).toStdString();
  };
  const auto checked = [](ContextMenuItem item, bool on) {
    item.checked = on;
    return item;
  };
  const auto disabled = [](ContextMenuItem item, bool off) {
    item.disabled = off;
    return item;
  };
  const auto heading = [](std::string label) {
    ContextMenuItem item;
    item.kind = ContextMenuItem::Kind::Label;
    item.label = std::move(label);
    return item;
  };
  const PreviewSize s = viewSize();
  // Uses the effective size, so tiled copies count towards the fit. The entry is disabled when the
  // window already has this zoom.
  const double fitZoom = docFloatZoomFor(doc().width, doc().height, s.effW, s.effH);
  const bool oriented = f.rot != 0 || f.flipH || f.flipV;
  std::vector<ContextMenuItem> items;
  items.push_back(checked(ContextMenuItem::entry(textFor("float.pin"), [this, id] { list_.toggleFloatPin(id); }), f.pinned));
  items.push_back(disabled(ContextMenuItem::entry(textFor("float.zoomReset", {jsNumberToString(fitZoom)}),
                                                  [this, id, fitZoom] {
                                                    list_.setFloatZoom(id, fitZoom);
                                                    if (const FloatWindow* rec = list_.find(id); rec && host_.geometryCommit)
                                                      host_.geometryCommit(*rec);
                                                  }),
                           f.zoom == fitZoom));
  items.push_back(ContextMenuItem::entry(textFor("float.editTab"), [this] {
    if (host_.activateTab) host_.activateTab(in_.record.tabId);
  }));
  // The entry states the opposite of tabOnly, so it is ticked when tabOnly is off, and choosing it
  // sets the reverse of the captured value.
  items.push_back(checked(ContextMenuItem::entry(textFor("float.showOnAllTabs"),
                                                 [this, id, on = f.tabOnly] { list_.setFloatTabOnly(id, !on); }),
                          !f.tabOnly));
  items.push_back(ContextMenuItem::separator());
  items.push_back(ContextMenuItem::entry(textFor("float.rotateRight"), [this, id] { list_.rotateFloat(id, 1); }));
  items.push_back(ContextMenuItem::entry(textFor("float.rotateLeft"), [this, id] { list_.rotateFloat(id, -1); }));
  items.push_back(checked(ContextMenuItem::entry(textFor("float.flipH"), [this, id] { list_.flipFloat(id, 'h'); }), f.flipH));
  items.push_back(checked(ContextMenuItem::entry(textFor("float.flipV"), [this, id] { list_.flipFloat(id, 'v'); }), f.flipV));
  items.push_back(ContextMenuItem::entry(textFor("float.flipDiagMain"), [this, id] { list_.flipFloatDiag(id, ViewDiagonal::Main); }));
  items.push_back(ContextMenuItem::entry(textFor("float.flipDiagAnti"), [this, id] { list_.flipFloatDiag(id, ViewDiagonal::Anti); }));
  items.push_back(disabled(ContextMenuItem::entry(textFor("float.orientReset"), [this, id] { list_.resetFloatOrient(id); }),
                           !oriented));
  if (doc().tile)
    items.push_back(checked(ContextMenuItem::entry(textFor("float.tiled"),
                                                   [this, id, on = f.tiled != false] { list_.setFloatTiled(id, !on); }),
                            f.tiled != false));
  if (!doc().slices.empty()) {
    items.push_back(ContextMenuItem::separator());
    items.push_back(heading(textFor("float.fitSlice")));
    // Each action holds its own copy of the slice, so it does not depend on the document's list
    // staying unchanged while the menu is open.
    for (const Slice& slice : doc().slices)
      items.push_back(ContextMenuItem::entry(slice.name, [this, slice] { fitSlice(slice); }));
  }
  const auto& variants = doc().palette->variants;
  if (variants && !variants->empty()) {
    items.push_back(ContextMenuItem::separator());
    items.push_back(heading(textFor("float.variantLabel")));
    items.push_back(checked(ContextMenuItem::entry(textFor("float.variantFollow"), [this, id] { list_.setFloatVariant(id, std::nullopt); }),
                            !f.variantId));
    items.push_back(checked(ContextMenuItem::entry(textFor("palette.variantBase"), [this, id] { list_.setFloatVariant(id, ""); }),
                            f.variantId && f.variantId->empty()));
    // If the window's id matches none of these variants, no variant entry is ticked.
    for (const PaletteVariant& v : *variants)
      items.push_back(checked(ContextMenuItem::entry(v.name, [this, id, vid = v.id] { list_.setFloatVariant(id, vid); }),
                              f.variantId == v.id));
  }
  items.push_back(ContextMenuItem::separator());
  items.push_back(ContextMenuItem::entry(textFor("float.closeWindow"), [this, id] { list_.closeFloat(id); }));
  return items;
}

}  // namespace dad
