/*
 * Edits one colour through a hex field, a square with a hue strip, or channel sliders, with value_
 * holding the colour and h_, s_ and v_ the position shown. The square and strip write a position
 * and call reportFromHsv, which converts it and passes it to report; sliders and channel fields
 * call report directly, and the hex field goes through applyHex. takeFromValue works the other
 * way, from value_ to a position. sync brings the controls in line with value_ and the mode,
 * without reporting anything.
 */
#include "editor/ui/color_picker.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>
#include <QAccessible>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "editor/core/colour/color.h"
#include "editor/state/palette/palette_panel_rules.h"
#include "editor/ui/changed_only.h"
#include "editor/ui/segmented_control.h"

namespace dad {
namespace {

// In the order of the tabs: the index of a tab in modes_ is also the index of its setting value
// here.
constexpr const char* kModes[] = {"okhsl", "hsv", "rgb"};
// Half the square's 144 pixels, so each sample is stretched over 2 by 2 of them and a new hue
// costs a quarter of the conversions.
constexpr int kSquareSamples = 72;
constexpr int kStripSamples = 64;

QString q(const std::string& text) { return QString::fromStdString(text); }

// All three inputs run from 0 to 1, and a hue of 1 wraps round to 0. For h = 0.5 with s = v = 1,
// hh is 3, c and x are both 1 and m is 0, so case 3 gives (0, 255, 255), cyan.
Rgb hsvToRgb(double h, double s, double v) {
  const double hh = std::fmod(h * 6, 6);
  const double c = v * s, x = c * (1 - std::fabs(std::fmod(hh, 2) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hh)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return {clampByte((r + m) * 255), clampByte((g + m) * 255), clampByte((b + m) * 255)};
}

// Writes s and v every time but h only for a colour that has a hue, so the caller must pass in an
// h that already holds a usable value.
void rgbToHsv(int r8, int g8, int b8, double& h, double& s, double& v) {
  const double r = r8 / 255.0, g = g8 / 255.0, b = b8 / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  v = mx;
  s = mx == 0 ? 0 : d / mx;
  if (d == 0) return;  // grey: the hue stays as it was
  double hue = mx == r ? std::fmod((g - b) / d, 6.0) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
  // fmod keeps the sign of its input. Magenta (255, 0, 255) gives -1 here, which becomes 5 and
  // then a hue of 5/6.
  if (hue < 0) hue += 6;
  h = hue / 6;
}

std::string hexOf(int r, int g, int b) { return formatColor(packRgba(r, g, b, 255)); }

// Nine characters means "#rrggbbaa": "#11223380" gives "80", and "#112233" gives nothing.
std::string alphaSuffix(const std::string& value) {
  return value.size() == 9 ? value.substr(7) : std::string();
}

// Any mode but okhsl is sampled as HSV, "rgb" included; for okhsl, v is the lightness.
QColor sampleIn(const std::string& mode, double h, double s, double v) {
  const Rgb rgb = mode == "okhsl" ? okhslToRgb(h, s, v) : hsvToRgb(h, s, v);
  return QColor(rgb.r, rgb.g, rgb.b);
}

}  // namespace

// The square of saturation (left to right) and value or lightness (top to bottom).
class PickerSquare : public QWidget {
 public:
  explicit PickerSquare(ColorPicker& picker) : QWidget(&picker), picker_(picker) {
    setFixedSize(144, 144);
    setCursor(Qt::CrossCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Drawn once per hue and mode: a repaint for the dot alone reuses it.
    const std::string mode = picker_.mode();
    if (image_.isNull() || hue_ != picker_.h_ || mode_ != mode) {
      image_ = QImage(kSquareSamples, kSquareSamples, QImage::Format_RGB32);
      // Dividing by 71, one less than the sample count, makes the first and last samples land
      // exactly on 0 and 1. Row 0 is the brightest, so y is turned over.
      for (int y = 0; y < kSquareSamples; ++y)
        for (int x = 0; x < kSquareSamples; ++x)
          image_.setPixelColor(x, y, sampleIn(mode, picker_.h_, x / 71.0, 1 - y / 71.0));
      hue_ = picker_.h_;
      mode_ = mode;
    }
    QPainter painter(this);
    painter.drawImage(rect(), image_);
    // The inverse of pick: s = 0.25 and v = 0.75 put the dot at (36, 36) in the 144 pixel square.
    const QPointF dot(picker_.s_ * width(), (1 - picker_.v_) * height());
    painter.setPen(Qt::white);
    painter.drawEllipse(dot, 4, 4);
  }
  void mousePressEvent(QMouseEvent* event) override { pick(event); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (event->buttons() & Qt::LeftButton) pick(event);
  }

 private:
  void pick(QMouseEvent* event) {
    // A drag goes on sending positions after the pointer has left the square, so they are held to
    // the range: x = -10 gives a saturation of 0.
    picker_.s_ = std::clamp(event->position().x() / width(), 0.0, 1.0);
    picker_.v_ = std::clamp(1 - event->position().y() / height(), 0.0, 1.0);
    picker_.reportFromHsv();
  }
  ColorPicker& picker_;
  QImage image_;
  double hue_ = -1;
  std::string mode_;
};

// The hue strip, top to bottom.
class PickerStrip : public QWidget {
 public:
  explicit PickerStrip(ColorPicker& picker) : QWidget(&picker), picker_(picker) {
    setFixedSize(16, 144);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const std::string mode = picker_.mode();
    // The strip shows every hue at a fixed saturation and brightness, so only a change of mode
    // makes it stale.
    if (image_.isNull() || mode_ != mode) {
      image_ = QImage(1, kStripSamples, QImage::Format_RGB32);
      const bool okhsl = mode == "okhsl";
      // Full lightness in OKHSL is white for every hue, so the strip is drawn at 0.65 there; in
      // HSV a value of 1 gives the pure colours.
      for (int i = 0; i < kStripSamples; ++i) image_.setPixelColor(0, i, sampleIn(mode, i / 63.0, 1, okhsl ? 0.65 : 1));
      mode_ = mode;
    }
    QPainter painter(this);
    painter.drawImage(rect(), image_);
    painter.setPen(Qt::white);
    const int y = static_cast<int>(picker_.h_ * height());
    painter.drawLine(0, y, width(), y);
  }
  void mousePressEvent(QMouseEvent* event) override { pick(event); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (event->buttons() & Qt::LeftButton) pick(event);
  }

 private:
  void pick(QMouseEvent* event) {
    // Kept below 1, which would be the same hue as 0: at 0.999 the marker line falls on row 143,
    // the last one inside the strip.
    picker_.h_ = std::clamp(event->position().y() / height(), 0.0, 0.999);
    picker_.reportFromHsv();
  }
  ColorPicker& picker_;
  QImage image_;
  std::string mode_;
};

ColorPicker::ColorPicker(Props props, QWidget* parent) : QWidget(parent), props_(std::move(props)) {
  setObjectName("colorPicker");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* top = new QHBoxLayout();
  auto* tabs = new SegmentedControl(this);
  tabs->setAccessibleName(textFor("picker.modeAria"));
  const char* labels[] = {"OKHSL", "HSV", "RGB"};
  for (int i = 0; i < 3; ++i) {
    modes_[i] = tabs->addSegment(new Segment(false, tabs));
    modes_[i]->setText(labels[i]);
    modes_[i]->setAccessibleName(labels[i]);
    connect(modes_[i], &QToolButton::clicked, this, [this, i] {
      // Written before sync, which reads the mode back through the settings rather than from the
      // tab clicked.
      if (props_.writeSetting) props_.writeSetting("picker.mode", Json(kModes[i]));
      sync();
    });
  }
  top->addWidget(tabs);
  top->addStretch(1);
  top->addWidget(new QLabel(QStringLiteral("#"), this));
  hex_ = new QLineEdit(this);
  hex_->setAccessibleName(textFor("picker.hexAria"));
  // Eight digits when there is room; a narrow column gives way down to the six of a
  // colour without alpha, and a longer entry scrolls inside the field.
  const int digits = hex_->fontMetrics().horizontalAdvance(QStringLiteral("DDDDDD"));
  hex_->setMinimumWidth(digits + 12);
  hex_->setMaximumWidth(78);
  hex_->installEventFilter(this);
  connect(hex_, &QLineEdit::returnPressed, this, [this] { applyHex(); });
  top->addWidget(hex_);
  column->addLayout(top);

  body_ = new QStackedWidget(this);
  auto* squarePage = new QWidget(body_);
  auto* squareRow = new QHBoxLayout(squarePage);
  squareRow->setContentsMargins(0, 0, 0, 0);
  square_ = new PickerSquare(*this);
  square_->setParent(squarePage);
  strip_ = new PickerStrip(*this);
  strip_->setParent(squarePage);
  strip_->setAccessibleName(textFor("picker.hueAria"));
  squareRow->addWidget(square_);
  squareRow->addWidget(strip_);
  squareRow->addStretch(1);
  body_->addWidget(squarePage);

  auto* rgbPage = new QWidget(body_);
  auto* grid = new QGridLayout(rgbPage);
  grid->setContentsMargins(0, 0, 0, 0);
  const char* names[] = {"R", "G", "B"};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(new QLabel(names[i], rgbPage), i, 0);
    channels_[i] = new QSlider(Qt::Horizontal, rgbPage);
    channels_[i]->setRange(0, 255);
    channels_[i]->setAccessibleName(names[i]);
    grid->addWidget(channels_[i], i, 1);
    channelFields_[i] = new QLineEdit(rgbPage);
    channelFields_[i]->setValidator(new QIntValidator(0, 255, channelFields_[i]));
    channelFields_[i]->setAccessibleName(textFor("picker.channelValueAria", {std::string(names[i])}));
    channelFields_[i]->setFixedWidth(40);
    grid->addWidget(channelFields_[i], i, 2);
    // Starts from the current value and replaces one channel: with (16, 32, 48), i = 1 and a value
    // of 255, it reports (16, 255, 48).
    auto channelSet = [this, i](int value) {
      const Rgba c = unpackRgba(parseColor(value_));
      int rgb[3] = {c.r, c.g, c.b};
      rgb[i] = std::clamp(value, 0, 255);
      report(rgb[0], rgb[1], rgb[2]);
    };
    connect(channels_[i], &QSlider::valueChanged, this, [channelSet](int v) { channelSet(v); });
    connect(channelFields_[i], &QLineEdit::editingFinished, this, [this, i, channelSet] {
      bool ok = false;
      const int v = channelFields_[i]->text().toInt(&ok);
      if (ok && v >= 0 && v <= 255) {
        channelSet(v);
      } else {
        sync();
      }
    });
  }
  body_->addWidget(rgbPage);
  column->addWidget(body_);
  takeFromValue();
  sync();
}

QString ColorPicker::textFor(std::string_view key, const std::vector<std::string>& args) const {
  // Without a text source the key itself is shown.
  return q(props_.text ? props_.text(key, args) : std::string(key));
}

// Read from the settings on each call, never cached; a missing, non-string or unknown setting
// counts as okhsl.
std::string ColorPicker::mode() const {
  const Json mode = props_.settings ? props_.settings("picker.mode") : Json();
  const std::string m = mode.is_string() ? mode.get<std::string>() : "okhsl";
  return m == "hsv" || m == "rgb" ? m : "okhsl";
}

QColor ColorPicker::sampleColor(double h, double s, double v) const { return sampleIn(mode(), h, s, v); }

void ColorPicker::setValue(const std::string& value) {
  value_ = value;
  // Only the "#rrggbb" part is compared, so a change of alpha alone, or the picker's own report
  // handed back by the owner, leaves the hue and the dot where they are.
  if (value_.substr(0, 7) != shownRgb_ || mode() != shownMode_) takeFromValue();
  sync();
}

void ColorPicker::takeFromValue() {
  const Rgba c = unpackRgba(parseColor(value_));
  shownRgb_ = hexOf(c.r, c.g, c.b);
  shownMode_ = mode();
  if (shownMode_ == "okhsl") {
    const Okhsl o = rgbToOkhsl(c.r, c.g, c.b);
    // A grey has no hue of its own, so the last one is kept and the strip's marker does not jump
    // when a colour passes through grey.
    if (o.s > 1e-6) h_ = o.h;
    s_ = o.s;
    v_ = o.l;
  } else {
    rgbToHsv(c.r, c.g, c.b, h_, s_, v_);
  }
}

void ColorPicker::report(int r, int g, int b) {
  const std::string next = hexOf(r, g, b) + alphaSuffix(value_);
  // Stops when the bytes come out the same, so onChange hears of real changes only.
  if (next == value_) return;
  // Stored before onChange runs, so that a handler calling setValue with the new colour finds it
  // already shown and does not have the position recomputed.
  value_ = next;
  shownRgb_ = next.substr(0, 7);  // the picker's own change: its hue stays
  if (props_.onChange) props_.onChange(next);
  sync();
}

void ColorPicker::reportFromHsv() {
  const QColor c = sampleColor(h_, s_, v_);
  report(c.red(), c.green(), c.blue());
  // Many positions share one colour: at v = 0 every saturation is black, and report returns early.
  // The dot and marker have still moved, so both are repainted here.
  square_->update();
  strip_->update();
}

void ColorPicker::applyHex() {
  if (auto next = hexFieldApply(hex_->text().toStdString(), value_)) {
    if (*next != value_) {
      value_ = *next;
      // Unlike report, this takes the position afresh, because a typed colour brings its own hue.
      takeFromValue();
      if (props_.onChange) props_.onChange(value_);
    }
  }
  sync();
}

bool ColorPicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == hex_) {
    if (event->type() == QEvent::FocusIn) {
      // Queued so that it runs after the field has handled the focus and the click that gave it;
      // the click would otherwise clear the selection.
      QMetaObject::invokeMethod(hex_, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut) {
      applyHex();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      sync();
      hex_->clearFocus();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ColorPicker::sync() {
  const std::string m = mode();
  // The setting can change without a click on a tab, and h_, s_ and v_ mean different things in
  // each mode, so they are taken again before anything is drawn from them.
  if (m != shownMode_) takeFromValue();
  for (int i = 0; i < 3; ++i) modes_[i]->setActive(m == kModes[i]);
  // Text being typed is not overwritten while the field has the focus; the channel fields below
  // follow the same rule.
  if (const QString hex = q(hexFieldText(value_)); !hex_->hasFocus() && hex_->text() != hex) hex_->setText(hex);
  body_->setCurrentIndex(m == "rgb" ? 1 : 0);
  setNameIfNew(square_, textFor(m == "okhsl" ? "picker.squareAriaOkhsl" : "picker.squareAriaHsv"));
  const int sp = static_cast<int>(std::lround(s_ * 100)), vp = static_cast<int>(std::lround(v_ * 100));
  setDescriptionIfNew(square_,
      q("S " + std::to_string(sp) + "% / " + (m == "okhsl" ? "L " : "V ") + std::to_string(vp) + "%"));
  setDescriptionIfNew(strip_, q(std::to_string(std::lround(h_ * 360)) + "\u00B0"));
  const Rgba c = unpackRgba(parseColor(value_));
  const int rgb[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) {
    // Without the block, setValue would emit valueChanged and send the slider's new position back
    // through report as if the user had moved it.
    const QSignalBlocker block(channels_[i]);
    channels_[i]->setValue(rgb[i]);
    const QString number = QString::number(rgb[i]);
    if (!channelFields_[i]->hasFocus() && channelFields_[i]->text() != number) channelFields_[i]->setText(number);
  }
  const std::tuple<std::string, double, double, double> drawn{m, h_, s_, v_};
  if (drawn == painted_) return;
  painted_ = drawn;
  square_->update();
  strip_->update();
}

}  // namespace dad
