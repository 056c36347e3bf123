#pragma once
// Rows that trade places slide from where they stood to where they now belong, when the
// same rows come back in another order and nothing else (playback, a drag) is moving
// them. Shared by the layer panel and the timeline's name column.

#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>

#include "editor/state/layers/layer_properties_rules.h"

class QVariantAnimation;
class QWidget;

namespace dad {

class RowSwapAnimation {
 public:
  explicit RowSwapAnimation(int durationMs = kRowSwapMs) : durationMs_(durationMs) {}

  struct Row {
    std::string id;
    QWidget* widget;
    QRect target;
  };
  // Puts every row at its target, sliding the ones that moved when the rows are the
  // last call's in a new order. busy: playback or a drag runs.
  void place(const std::vector<Row>& rows, bool busy);
  bool running() const;
  // Ends the slides at once, every row at its target.
  void finish();
  // The desktop asks for none: rows jump to their places.
  void setReducedMotion(bool on) { reducedMotion_ = on; }

 private:
  int durationMs_;
  bool reducedMotion_ = false;
  std::vector<std::string> ids_;
  std::vector<QPointer<QVariantAnimation>> running_;
  QElapsedTimer lastStart_;
};

}  // namespace dad
