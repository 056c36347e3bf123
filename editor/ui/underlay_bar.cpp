/*
 * Lays out the underlay bar in two rows, the opacity and toggles above the mode and the closing
 * actions, and passes what the user does to the callbacks in actions_. The state comes the other
 * way, through setState, which writes it into the widgets with their signals blocked so that it
 * does not return as a user's change. The bar starts hidden and without texts; setState fills them
 * in before it shows the bar.
 */
#include "editor/ui/underlay_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "editor/state/canvas/session_bar_rules.h"

namespace dad {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The label doubles as the accessible name. Without a hint, the tooltip is cleared.
void setLabel(QPushButton* button, const std::string& label, const std::string& hint = {}) {
  button->setText(q(label));
  button->setAccessibleName(q(label));
  button->setToolTip(q(hint));
}

}  // namespace

QPushButton* UnderlayBar::button(bool toggle) {
  auto* b = new QPushButton(this);
  b->setProperty("class", toggle ? "btn-toggle" : "btn-secondary");
  b->setCheckable(toggle);
  // A press leaves the keyboard focus with the widget that had it.
  b->setFocusPolicy(Qt::NoFocus);
  // Pressing the bar never commits what the canvas holds.
  b->setProperty("commitShield", true);
  return b;
}

UnderlayBar::UnderlayBar(Text text, UnderlayBarActions actions, QWidget* parent)
    : QFrame(parent), text_(std::move(text)), actions_(std::move(actions)) {
  setObjectName("underlayBar");
  setAccessibleName("Underlay bar");
  setFrameShape(QFrame::NoFrame);
  // The buttons carry this property themselves; here it covers the bar's own surface around them.
  setProperty("commitShield", true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 2, 8, 2);
  column->setSpacing(2);
  auto* body = new QHBoxLayout();
  auto* foot = new QHBoxLayout();
  column->addLayout(body);
  column->addLayout(foot);

  opacityLabel_ = new QLabel(this);
  opacity_ = new QSlider(Qt::Horizontal, this);
  // Set before valueChanged is connected, so moving the slider's initial 0 into the range calls no
  // callback.
  opacity_->setRange(kUnderlayOpacity.min, kUnderlayOpacity.max);
  opacity_->setFixedWidth(140);
  opacity_->setFocusPolicy(Qt::NoFocus);
  readout_ = new QLabel(this);
  readout_->setMinimumWidth(36);
  desaturate_ = button(true);
  above_ = button(true);
  body->addWidget(opacityLabel_);
  body->addWidget(opacity_);
  body->addWidget(readout_);
  body->addSpacing(12);
  body->addWidget(desaturate_);
  body->addWidget(above_);
  body->addStretch(1);

  mode_ = new QLabel(this);
  mode_->setObjectName("transformBarMode");
  toWindow_ = button(false);
  done_ = button(false);
  // Replaces the btn-secondary that button(false) gave it.
  done_->setProperty("class", "btn-primary");
  foot->addWidget(mode_);
  foot->addStretch(1);
  foot->addWidget(toWindow_);
  foot->addWidget(done_);

  // The slider tracks by default, so one drag can call onOpacity many times, once for each new
  // value. An action left empty is skipped, here and below.
  connect(opacity_, &QSlider::valueChanged, this, [this](int v) {
    readout_->setText(QString::number(v) + "%");
    if (actions_.onOpacity) actions_.onOpacity(v);
  });
  // toggled also fires when code calls setChecked, which is why setState blocks it; clicked, used
  // for the two actions below, does not.
  connect(desaturate_, &QPushButton::toggled, this, [this](bool on) {
    if (actions_.onDesaturate) actions_.onDesaturate(on);
  });
  connect(above_, &QPushButton::toggled, this, [this](bool on) {
    if (actions_.onAbove) actions_.onAbove(on);
  });
  connect(toWindow_, &QPushButton::clicked, this, [this] {
    if (actions_.onToWindow) actions_.onToWindow();
  });
  connect(done_, &QPushButton::clicked, this, [this] {
    if (actions_.onDone) actions_.onDone();
  });
  hide();
}

void UnderlayBar::setState(const std::optional<UnderlayBarState>& state) {
  if (!state) {
    hide();
    return;
  }
  // The texts are fetched at each call with a state, so a change in what text_ returns shows from
  // the next one.
  opacityLabel_->setText(q(text_("underlay.opacity")));
  opacity_->setAccessibleName(q(text_("underlay.opacity")));
  setLabel(desaturate_, text_("underlay.desaturate"), text_("underlay.desaturateHint"));
  setLabel(above_, text_("underlay.above"), text_("underlay.aboveHint"));
  setLabel(toWindow_, text_("underlay.toWindow"));
  setLabel(done_, text_("underlay.done"));
  mode_->setText(q(text_("bar.modeUnderlay")));
  {
    const QSignalBlocker a(opacity_), b(desaturate_), c(above_);
    opacity_->setValue(kUnderlayOpacity.clamp(state->opacityPercent));
    desaturate_->setChecked(state->desaturate);
    above_->setChecked(state->above);
  }
  // The blocked valueChanged would have written this. Reading the slider and not the state shows
  // the clamped number: with a minimum of 5, a state of 2 reads 5%.
  readout_->setText(QString::number(opacity_->value()) + "%");
  show();
}

}  // namespace dad
