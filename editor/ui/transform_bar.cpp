#include "editor/ui/transform_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/state/editing_state.h"
#include "editor/state/transform_readout.h"
#include "editor/state/warp_session.h"

namespace dad::ui {

TransformBar::TransformBar(QWidget* parent) : QFrame(parent) {
  setObjectName("transformBar");
  setAccessibleName("Transform bar");
  setFrameShape(QFrame::NoFrame);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 2, 8, 2);
  column->setSpacing(2);
  body_ = new QHBoxLayout();
  foot_ = new QHBoxLayout();
  column->addLayout(body_);
  column->addLayout(foot_);
  hide();
}

void TransformBar::clear(QHBoxLayout* row) {
  while (QLayoutItem* item = row->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

void TransformBar::setContent(const std::string& mode,
                              const std::vector<std::pair<std::string, std::string>>& readout,
                              std::vector<BarAction> actions) {
  mode_ = mode;
  clear(body_);
  clear(foot_);
  for (const auto& [label, value] : readout) {
    const QString labelText = QString::fromStdString(label).toHtmlEscaped();
    const QString valueText = "<b>" + QString::fromStdString(value).toHtmlEscaped() + "</b>";
    auto* item = new QLabel(label.empty() ? valueText : labelText + " " + valueText, this);
    item->setAccessibleName(QString::fromStdString(label.empty() ? value : label));
    body_->addWidget(item);
  }
  body_->addStretch(1);
  auto* modeLabel = new QLabel(QString::fromStdString(mode), this);
  modeLabel->setObjectName("transformBarMode");
  modeLabel->setToolTip(QString::fromStdString(mode));
  foot_->addWidget(modeLabel);
  foot_->addStretch(1);
  for (BarAction& action : actions) {
    auto* button = new QPushButton(QString::fromStdString(action.label), this);
    button->setAccessibleName(QString::fromStdString(action.label));
    button->setProperty("class", QString::fromStdString("btn-" + action.variant));
    button->setEnabled(action.enabled);
    if (action.variant == "toggle") {
      button->setCheckable(true);
      button->setChecked(action.active);
    }
    button->setFocusPolicy(Qt::NoFocus);
    // Pressing the bar never commits what the canvas holds.
    button->setProperty("commitShield", true);
    connect(button, &QPushButton::clicked, this, [onClick = std::move(action.onClick)] {
      if (onClick) onClick();
    });
    foot_->addWidget(button);
  }
}

void showTransformSession(TransformBar& bar, const EditingState& editing, const BarText& text,
                          std::function<void()> apply, std::function<void()> cancel) {
  const std::optional<WarpSession>& session = editing.transform();
  if (!session) {
    bar.hide();
    return;
  }
  std::vector<std::pair<std::string, std::string>> readout;
  if (session->params.kind == "freeTransform")
    if (const auto r = transformScaleAngle(session->params)) {
      readout.emplace_back("W", std::to_string(r->widthPercent) + "%");
      readout.emplace_back("H", std::to_string(r->heightPercent) + "%");
      readout.emplace_back("∠", QString::number(r->degrees, 'f', 1).toStdString() + "°");
    }
  bar.setContent(text(transformModeKey(session->params.kind)), readout,
                 {{text("dialog.common.cancel"), "secondary", std::move(cancel)},
                  {text("dialog.common.apply"), "primary", std::move(apply)}});
  bar.show();
}

}  // namespace dad::ui
