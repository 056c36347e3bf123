/*
 * Places rows and animates those that changed order since the last call. place compares the new
 * ids with the stored ones, ends old slides, asks the gate whether sliding is allowed, then moves
 * each widget. Running animations are held through QPointer, since they delete themselves when
 * they stop.
 */
#include "editor/ui/layer_row_swap.h"

#include <unordered_map>

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>

namespace dad {

void RowSwapAnimation::place(const std::vector<Row>& rows, bool busy) {
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  for (const Row& row : rows) ids.push_back(row.id);
  const std::vector<RowMove> moves = rowSwapMoves(ids_, ids);
  // Updated even when no slide follows, so the next call compares with the latest order.
  ids_ = std::move(ids);
  // Slides still under way aim at places that no longer hold.
  finish();
  RowSwapGate gate{durationMs_, reducedMotion_, busy, std::nullopt};
  if (lastStart_.isValid()) gate.msSinceLastStart = lastStart_.elapsed();
  const bool slide = !moves.empty() && rowSwapAllowed(gate);
  std::unordered_map<std::string, int> moved;
  if (slide)
    for (const RowMove& move : moves) moved.emplace(move.id, move.to);
  for (const Row& row : rows) {
    // finish has already put sliding rows at their old targets, so this is a resting place and not
    // a point halfway.
    const int from = row.widget->y();
    row.widget->setGeometry(row.target);
    if (!moved.count(row.id) || from == row.target.y()) continue;
    // Owned by the row widget, so it goes away with it and its QPointer turns null.
    auto* animation = new QVariantAnimation(row.widget);
    animation->setDuration(durationMs_);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(from);
    animation->setEndValue(row.target.y());
    QWidget* widget = row.widget;
    const int x = row.target.x();
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget,
                     [widget, x](const QVariant& y) { widget->move(x, y.toInt()); });
    // setGeometry has already put the row at its target; this moves it back before it is painted
    // there. With rows at 0 and 36 trading places, one runs from 0 to 36 and the other from 36 to
    // 0.
    widget->move(x, from);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    running_.emplace_back(animation);
  }
  if (slide) lastStart_.start();
}

bool RowSwapAnimation::running() const {
  for (const auto& animation : running_)
    if (animation && animation->state() == QAbstractAnimation::Running) return true;
  return false;
}

void RowSwapAnimation::finish() {
  // Jumping to the end time delivers the final value, which moves the row to its target; stop()
  // would leave it midway.
  for (const auto& animation : running_)
    if (animation) animation->setCurrentTime(animation->duration());  // ends it, deleting it
  running_.clear();
}

}  // namespace dad
