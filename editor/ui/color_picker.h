#pragma once
// The colour picker: mode tabs (OKHSL, HSV, RGB) kept in the `picker.mode` setting, a
// hex field, and either a saturation square with a hue strip or three channel sliders.
// It shows the value it is given and reports each change; the value's alpha suffix
// stays on everything it reports. It keeps its own hue, saturation and value or
// lightness, taken again from the value only when the value's colour changes from
// outside or the mode changes, so the hue survives greys.

#include <functional>
#include <string>
#include <tuple>

#include <QWidget>

#include "editor/core/values/json.h"
#include "editor/state/window_text.h"
#include "editor/state/settings_source.h"

class QLineEdit;
class QSlider;
class QStackedWidget;

namespace dad {

class Segment;
class PickerSquare;
class PickerStrip;

class ColorPicker : public QWidget {
  Q_OBJECT

 public:
  struct Props {
    SettingsSource settings;
    std::function<void(std::string_view key, const Json& value)> writeSetting;
    WindowText text;
    std::function<void(const std::string&)> onChange;
  };

  explicit ColorPicker(Props props, QWidget* parent = nullptr);

  // "#rrggbb" or "#rrggbbaa".
  void setValue(const std::string& value);
  const std::string& value() const { return value_; }
  std::string mode() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class PickerSquare;
  friend class PickerStrip;
  void takeFromValue();
  void report(int r, int g, int b);
  void reportFromHsv();
  void applyHex();
  void sync();
  // Not `tr`: Q_OBJECT declares a static tr that string literals would pick, untranslated.
  QString textFor(std::string_view key, const std::vector<std::string>& args = {}) const;
  // The colour of the square at (s, v) for the current mode and hue.
  QColor sampleColor(double h, double s, double v) const;

  Props props_;
  std::string value_ = "#000000";
  std::string shownRgb_;
  std::string shownMode_;
  double h_ = 0, s_ = 0, v_ = 0;  // v is lightness in OKHSL
  // What the square and strip were last asked to show: a sync without a change repaints neither.
  std::tuple<std::string, double, double, double> painted_;
  Segment* modes_[3] = {};
  QLineEdit* hex_ = nullptr;
  QStackedWidget* body_ = nullptr;
  PickerSquare* square_ = nullptr;
  PickerStrip* strip_ = nullptr;
  QSlider* channels_[3] = {};
  QLineEdit* channelFields_[3] = {};
};

}  // namespace dad
