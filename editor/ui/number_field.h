#pragma once
// A labelled numeric field that takes expressions ("+10", "*2", "150%"): Enter or leaving
// commits the entry, Escape drops it, Up and Down step at once (eight steps with Shift),
// and dragging the label sideways scrubs the value, a step per 4 px. A read-only field
// shows its value without editing.

#include <functional>
#include <optional>

#include <QLineEdit>
#include <QString>
#include <QWidget>

class QLabel;

namespace dad {

class NumberField : public QWidget {
  Q_OBJECT

 public:
  struct Props {
    QString label;
    QString unit;
    QString title;
    double value = 0;
    int precision = 0;
    double step = 1;
    std::optional<double> percentBase;
    bool approximate = false;
    bool readOnly = false;
    // continuous: one of the commits of a label drag.
    std::function<void(double value, bool continuous)> onCommit;
    std::function<void()> onScrubStart;
  };

  explicit NumberField(Props props, QWidget* parent = nullptr);

  // Shows the new value unless an entry is being typed.
  void setProps(Props props);
  QLineEdit* edit() const { return edit_; }
  QLabel* label() const { return label_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void showValue();
  void commitEntry();
  void commit(double value, bool continuous);

  Props props_;
  QLabel* label_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QLabel* unit_ = nullptr;
  bool typed_ = false;     // the text is the user's entry, not the value
  bool dropping_ = false;  // Escape: the focus loss that follows commits nothing
  std::optional<double> scrubStart_;
  double scrubX_ = 0;
  double scrubLast_ = 0;
};

}  // namespace dad
