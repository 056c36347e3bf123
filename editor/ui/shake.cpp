#include "editor/ui/shake.h"

#include <cmath>
#include <numbers>

#include <QLayout>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace dad {

namespace {

constexpr int kAmplitude = 3;  // px
constexpr double kSwings = 3;

// The child that runs the shake, so a new one finds and ends the last.
constexpr char kShakeName[] = "shakeAnimation";

}  // namespace

void playShake(QWidget* widget) {
  if (!widget) return;
  if (auto* running = widget->findChild<QVariantAnimation*>(kShakeName, Qt::FindDirectChildrenOnly)) {
    running->stop();
    delete running;
  }
  const QPoint home = widget->pos();
  auto* shake = new QVariantAnimation(widget);
  shake->setObjectName(kShakeName);
  shake->setStartValue(0.0);
  shake->setEndValue(1.0);
  shake->setDuration(kShakeMs);
  QPointer<QWidget> target = widget;
  QObject::connect(shake, &QVariantAnimation::valueChanged, widget, [target, home](const QVariant& value) {
    const double t = value.toDouble();
    const int dx = static_cast<int>(std::lround(kAmplitude * (1 - t) * std::sin(t * kSwings * 2 * std::numbers::pi)));
    target->move(home.x() + dx, home.y());
  });
  QObject::connect(shake, &QVariantAnimation::finished, widget, [target, home] {
    target->move(home);
    // A layout that moved on meanwhile puts the widget where it now belongs.
    if (QWidget* parent = target->parentWidget())
      if (parent->layout()) parent->layout()->invalidate();
  });
  shake->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace dad
