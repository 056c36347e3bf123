/*
 * Builds the panel's widgets once, in the constructor, and fills them from one place, refresh().
 * The segments, slider, play and clear buttons change a little state (choices_, position_,
 * playing_, armed_) and then call refresh(), which asks props_.input() again, derives a view with
 * timelapsePanelView and writes it into the widgets. Playback runs as a chain of timer calls in
 * which tick() starts the next one, and a second timer takes back an armed clear. props_.text and
 * props_.input are called without a test, so both must be set; the other callbacks are tested
 * first.
 */
#include "editor/ui/timelapse_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include "editor/state/window/button_rules.h"
#include "editor/ui/button.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/segmented_control.h"

namespace dad {

// The shown snapshot at scale 1, drawn as large as fits without smoothing.
class TimelapsePanel::Preview : public QWidget {
 public:
  // The widget gives no size hint of its own, so the minimum height keeps the layout from
  // squeezing the picture to nothing.
  explicit Preview(QWidget* parent) : QWidget(parent) { setMinimumHeight(120); }
  // Renders the snapshot into rgba_ and keeps no pointer to it. The name hides QWidget::show(), so
  // visibility is handled through the surrounding row.
  void show(const TimelapseSnapshot* snapshot, int w, int h) {
    if (!snapshot || w < 1 || h < 1) {
      // A null image makes paintEvent() stop after the background.
      image_ = QImage();
    } else {
      // QImage wraps these bytes without copying them. The two lines belong together: between them
      // image_ still points at the previous buffer.
      rgba_ = snapshotRgba(*snapshot, w, h);
      image_ = QImage(rgba_.data(), w, h, w * 4, QImage::Format_RGBA8888);
    }
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (image_.isNull()) return;
    // The tighter side decides. A 64 x 48 picture in a 300 x 120 widget has ratios 4.69 and 2.5,
    // so fit is 2.5, zoom becomes 2, and the 128 x 96 result is centred at (86, 12).
    const double fit = std::min(static_cast<double>(width()) / image_.width(), static_cast<double>(height()) / image_.height());
    // Whole steps give every source pixel the same size on screen. Below 1 the ratio stays as it
    // is, since rounding down would give 0.
    const double zoom = fit >= 1 ? std::floor(fit) : fit;
    const QSizeF size(image_.width() * zoom, image_.height() * zoom);
    p.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), image_);
  }

 private:
  // Owns the bytes image_ points into. Declared before image_, so it is destroyed after it.
  std::vector<std::uint8_t> rgba_;
  QImage image_;
};

namespace {

QLabel* note(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setWordWrap(true);
  l->setProperty("class", "muted");
  return l;
}

// A labelled row of segments.
SegmentedControl* segmentRow(QVBoxLayout* column, QWidget* parent, const QString& label, QWidget** row = nullptr) {
  auto* line = new QWidget(parent);
  auto* h = new QHBoxLayout(line);
  h->setContentsMargins(0, 0, 0, 0);
  auto* name = new QLabel(label, line);
  // Lines up the segment groups of the rows, as long as the labels are narrower than this.
  name->setMinimumWidth(90);
  h->addWidget(name);
  auto* group = new SegmentedControl(line);
  group->setAccessibleName(label);
  h->addWidget(group);
  h->addStretch(1);
  column->addWidget(line);
  // Lets the caller hide the label and its segments as one widget, as refresh() does with bgRow_.
  if (row) *row = line;
  return group;
}

}  // namespace

// Creates the widgets from top to bottom, connects them, and leaves whatever depends on the input
// to the closing refresh().
TimelapsePanel::TimelapsePanel(TimelapsePanelProps props, QWidget* parent)
    : QWidget(parent), props_(std::move(props)) {
  auto t = [this](std::string_view key, const std::vector<std::string>& args = {}) { return qs(props_.text(key, args)); };
  const TimelapsePanelInput first = props_.input();
  // A first guess at the format; mp4Probed() may still replace it.
  choices_ = initialTimelapseChoices(first.canMp4);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);

  auto* stats = new QWidget(this);
  auto* grid = new QGridLayout(stats);
  grid->setContentsMargins(0, 0, 0, 0);
  const char* statKeys[] = {"timelapse.statCount", "timelapse.statSpan", "timelapse.statSize"};
  // Pointers to the label members, so that the loop can assign each of them.
  QLabel** figures[] = {&count_, &span_, &size_};
  for (int i = 0; i < 3; ++i) {
    auto* name = new QLabel(t(statKeys[i]), stats);
    name->setProperty("class", "muted");
    *figures[i] = new QLabel(stats);
    (*figures[i])->setAccessibleName(t(statKeys[i]));
    grid->addWidget(name, 0, i);
    grid->addWidget(*figures[i], 1, i);
  }
  column->addWidget(stats);
  disabledNote_ = note(this);
  disabledNote_->setText(t("timelapse.disabledNote"));
  column->addWidget(disabledNote_);
  fullNote_ = note(this);
  fullNote_->setText(t("timelapse.fullNote"));
  column->addWidget(fullNote_);

  empty_ = note(this);
  empty_->setText(t("timelapse.empty"));
  column->addWidget(empty_);
  previewRow_ = new QWidget(this);
  auto* previewColumn = new QVBoxLayout(previewRow_);
  previewColumn->setContentsMargins(0, 0, 0, 0);
  preview_ = new Preview(previewRow_);
  previewColumn->addWidget(preview_);
  auto* controls = new QHBoxLayout;
  Button::Props playProps;
  playProps.label = t("timelapse.playPreview");
  playProps.variant = ButtonVariant::Secondary;
  playProps.size = ButtonSize::Sm;
  // Made without a parent; adding the controls layout to previewColumn hands the button to
  // previewRow_.
  play_ = new Button(playProps);
  play_->setAccessibleName(t("timelapse.playPreview"));
  controls->addWidget(play_);
  slider_ = new QSlider(Qt::Horizontal, previewRow_);
  slider_->setAccessibleName(t("timelapse.scrub"));
  controls->addWidget(slider_, 1);
  positionText_ = new QLabel(previewRow_);
  controls->addWidget(positionText_);
  previewColumn->addLayout(controls);
  column->addWidget(previewRow_);
  connect(play_, &QPushButton::clicked, this, [this] { setPlaying(!playing_); });
  // refresh() blocks the slider's signals, so this runs for moves made on the slider itself.
  // setPlaying(false) refreshes with the old position_ first; the assignment and the second
  // refresh() then show the new one.
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (value == position_) return;
    setPlaying(false);
    position_ = value;
    refresh();
  });

  auto* exportTitle = new QLabel(t("timelapse.exportSection"), this);
  exportTitle->setProperty("class", "section");
  column->addWidget(exportTitle);
  SegmentedControl* format = segmentRow(column, this, t("timelapse.format"));
  // The order counts: the labels below are given to formats_[0] as MP4 and formats_[1] as GIF.
  for (TimelapseFormat kind : {TimelapseFormat::Mp4, TimelapseFormat::Gif})
    formats_.push_back({format->addSegment(new Segment), kind});
  formatHint_ = note(this);
  column->addWidget(formatHint_);
  SegmentedControl* length = segmentRow(column, this, t("timelapse.length"));
  for (int s : kTimelapseDurations) lengths_.push_back({length->addSegment(new Segment), s});
  // No value means the whole recording here; in scales_ it means the automatic scale.
  lengths_.push_back({length->addSegment(new Segment), std::nullopt});
  SegmentedControl* scale = segmentRow(column, this, t("timelapse.scale"));
  scales_.push_back({scale->addSegment(new Segment), std::nullopt});
  for (int s : kTimelapseScales) scales_.push_back({scale->addSegment(new Segment), s});
  SegmentedControl* bg = segmentRow(column, this, t("timelapse.bg"), &bgRow_);
  for (auto kind : {TimelapseBackground::White, TimelapseBackground::Black, TimelapseBackground::Checker})
    backgrounds_.push_back({bg->addSegment(new Segment), kind});
  bgNote_ = note(this);
  bgNote_->setText(t("timelapse.bgNote"));
  column->addWidget(bgNote_);

  auto label = [](Segment* s, const QString& text) {
    s->setText(text);
    s->setLabel(text, false);
  };
  label(formats_[0].first, "MP4");
  label(formats_[1].first, "GIF");
  for (auto& [s, v] : lengths_) label(s, v ? QString::number(*v) + "s" : t("timelapse.lengthAll"));
  for (auto& [s, v] : scales_) label(s, v ? QString::number(*v) + "x" : t("timelapse.scaleAuto"));
  // Must keep the order in which backgrounds_ was filled.
  const char* bgKeys[] = {"timelapse.bgWhite", "timelapse.bgBlack", "timelapse.bgChecker"};
  for (std::size_t i = 0; i < backgrounds_.size(); ++i) label(backgrounds_[i].first, t(bgKeys[i]));
  // The value is captured by copy, as the loop's binding ends with its pass. A click on a format
  // also sets formatPicked_, after which mp4Probed() leaves the format alone.
  for (auto& [s, v] : formats_)
    connect(s, &QToolButton::clicked, this, [this, v = v] {
      choices_.format = v;
      formatPicked_ = true;
      refresh();
    });
  for (auto& [s, v] : lengths_)
    connect(s, &QToolButton::clicked, this, [this, v = v] { choices_.seconds = v; refresh(); });
  for (auto& [s, v] : scales_)
    connect(s, &QToolButton::clicked, this, [this, v = v] { choices_.scale = v; refresh(); });
  for (auto& [s, v] : backgrounds_)
    connect(s, &QToolButton::clicked, this, [this, v = v] { choices_.background = v; refresh(); });

  plan_ = new QLabel(this);
  // The plan text has four places to fill; the name leaves them blank, while refresh() writes the
  // real line.
  plan_->setAccessibleName(t("timelapse.plan", {"", "", "", ""}));
  column->addWidget(plan_);
  Button::Props exportProps;
  exportProps.label = t("timelapse.export");
  export_ = new Button(exportProps);
  export_->setAccessibleName(t("timelapse.export"));
  column->addWidget(export_);
  exportHint_ = note(this);
  column->addWidget(exportHint_);
  connect(export_, &QPushButton::clicked, this, [this] {
    if (props_.onExport) props_.onExport(choices_);
  });

  auto* recordTitle = new QLabel(t("timelapse.recordSection"), this);
  recordTitle->setProperty("class", "section");
  column->addWidget(recordTitle);
  record_ = new QCheckBox(t("timelapse.recordThisDoc"), this);
  record_->setAccessibleName(t("timelapse.recordThisDoc"));
  column->addWidget(record_);
  auto* recordNote = note(this);
  recordNote->setText(t("timelapse.recordNote"));
  column->addWidget(recordNote);
  // clicked is not sent by setChecked(), so refresh() cannot call back into onTogglePaused. The
  // box says "record" and the callback takes "paused", hence the negation.
  connect(record_, &QCheckBox::clicked, this, [this](bool checked) {
    if (props_.onTogglePaused) props_.onTogglePaused(!checked);
  });

  // The footer buttons are not added to this panel's layout; the dialog fetches them through
  // clearButton() and closeButton(). close_ gets no handler here.
  clear_ = footerButton(props_.text("timelapse.clear", {}), ButtonVariant::Secondary);
  close_ = footerButton(props_.text("timelapse.close", {}), ButtonVariant::Secondary);
  connect(clear_, &QPushButton::clicked, this, [this] { pressClear(); });

  // The preview starts at the last snapshot.
  if (first.snapshots) position_ = std::max(0, static_cast<int>(first.snapshots->size()) - 1);
  // Comes after position_ is set, as it draws that snapshot: 5 snapshots give position 4, an empty
  // list gives 0.
  refresh();
}

// Writes the view into the widgets and changes no state of the panel, except that it ends playback
// when nothing is left to show.
void TimelapsePanel::refresh() {
  const TimelapsePanelInput in = props_.input();
  const TimelapsePanelView v = timelapsePanelView(in, choices_);
  auto t = [this](std::string_view key, const std::vector<std::string>& args = {}) { return qs(props_.text(key, args)); };
  const int count = in.snapshots ? static_cast<int>(in.snapshots->size()) : 0;
  count_->setText(qs(v.count));
  span_->setText(v.span ? t(v.span->key, v.span->args) : QStringLiteral("—"));
  size_->setText(v.size ? qs(*v.size) : QStringLiteral("—"));
  disabledNote_->setVisible(v.disabledNote);
  fullNote_->setVisible(v.fullNote);
  empty_->setVisible(v.empty);
  previewRow_->setVisible(!v.empty);
  // setPlaying(false) calls refresh() again; playing_ is false by then, so the nested call does
  // not come back here.
  if (v.empty && playing_) setPlaying(false);
  const int shown = shownSnapshot(position_, count);
  // v.empty guards the dereference, so it has to be true whenever the list is absent or has no
  // entries.
  preview_->show(v.empty ? nullptr : &(*in.snapshots)[static_cast<std::size_t>(shown)], v.previewWidth, v.previewHeight);
  {
    // Without the blocker the new range or value would reach the valueChanged handler, which would
    // take it for scrubbing and stop playback.
    const QSignalBlocker quiet(slider_);
    slider_->setRange(0, std::max(0, count - 1));
    slider_->setValue(shown);
  }
  positionText_->setText(qs(previewPositionText(position_, count)));
  const QString playText = t(playing_ ? "timelapse.pausePreview" : "timelapse.playPreview");
  if (play_->labelWidget()) play_->labelWidget()->setText(playText);
  play_->setAccessibleName(playText);

  for (auto& [s, f] : formats_) {
    s->setActive(choices_.format == f);
    if (f == TimelapseFormat::Mp4) s->setEnabled(v.mp4Choosable);
  }
  formatHint_->setVisible(v.formatHint.has_value());
  if (v.formatHint) formatHint_->setText(t(*v.formatHint));
  for (auto& [s, len] : lengths_) s->setActive(choices_.seconds == len);
  for (auto& [s, sc] : scales_) s->setActive(choices_.scale == sc);
  for (auto& [s, b] : backgrounds_) s->setActive(choices_.background == b);
  bgRow_->setVisible(v.showBackground);
  bgNote_->setVisible(v.showBackground);
  plan_->setText(t(v.planLine.key, v.planLine.args));
  export_->setEnabled(v.exportEnabled);
  if (export_->labelWidget()) export_->labelWidget()->setText(t(v.exportLabel));
  exportHint_->setVisible(v.exportHint.has_value());
  if (v.exportHint) exportHint_->setText(t(*v.exportHint));
  record_->setChecked(v.recordChecked);
  record_->setEnabled(v.recordEditable);

  clear_->setEnabled(v.clearEnabled);
  const QString clearText = t(armed_ ? "timelapse.clearConfirm" : "timelapse.clear");
  if (clear_->labelWidget()) clear_->labelWidget()->setText(clearText);
  clear_->setAccessibleName(clearText);
  clear_->setVariant(armed_ ? ButtonVariant::Danger : ButtonVariant::Secondary);
}

// Only the format is taken over; length, scale and background stay as chosen.
void TimelapsePanel::mp4Probed(bool canMp4) {
  if (!formatPicked_) choices_.format = initialTimelapseChoices(canMp4).format;
  refresh();
}

// Stops the running timer before anything else, so two tick chains never overlap. Play pressed on
// the last snapshot starts again from 0, and without snapshots the panel stays stopped.
void TimelapsePanel::setPlaying(bool playing) {
  playing_ = playing;
  playTimer_.stop();
  if (playing_) {
    const TimelapsePanelInput in = props_.input();
    const int count = in.snapshots ? static_cast<int>(in.snapshots->size()) : 0;
    if (count == 0) playing_ = false;
    else if (position_ >= count - 1) position_ = 0;  // from the start after the end
  }
  // The floating-point division keeps the fraction: 24 frames a second give 41.7 ms, not 41.
  if (playing_ && props_.scheduler.after) playTimer_.start(props_.scheduler, 1000.0 / kTimelapseFps, [this] { tick(); });
  refresh();
}

void TimelapsePanel::tick() {
  const TimelapsePanelInput in = props_.input();
  const int count = in.snapshots ? static_cast<int>(in.snapshots->size()) : 0;
  if (count == 0) return setPlaying(false);
  const int shown = shownSnapshot(position_, count);
  // Wraps round, so playback loops: of 10 snapshots, 8 is followed by 9 and 9 by 0.
  position_ = shown + 1 >= count ? 0 : shown + 1;
  // Started before refresh(), so that a refresh() which finds the list empty can still cancel it.
  if (props_.scheduler.after) playTimer_.start(props_.scheduler, 1000.0 / kTimelapseFps, [this] { tick(); });
  refresh();
}

// The first press arms the button for kClearArmMs, the second one within that time clears.
void TimelapsePanel::pressClear() {
  if (!armed_) {
    armed_ = true;
    if (props_.scheduler.after) armTimer_.start(props_.scheduler, kClearArmMs, [this] { disarm(); });
    return refresh();
  }
  // The panel's own state is put back before onClear runs, so a refresh() from inside the callback
  // already shows it stopped and unarmed.
  armTimer_.stop();
  armed_ = false;
  playing_ = false;
  playTimer_.stop();
  position_ = 0;
  if (props_.onClear) props_.onClear();
  refresh();
}

// Runs when the arming time ends without a second press.
void TimelapsePanel::disarm() {
  armed_ = false;
  refresh();
}

}  // namespace dad
