/*
 * Paints a push button by hand from a look worked out from its variant. The constructor builds the
 * icons and the label as child widgets in a row, and paintEvent draws what lies behind them. The
 * look names its inks, and inkColor turns them into colours at each paint, some of them from the
 * palette. The label's colour is instead pushed into the label by colorLabel, so that has to run
 * again whenever the variant, the enabled state or the palette changes.
 */
#include "editor/ui/button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "editor/ui/theme/chrome.h"

namespace dad {
namespace {

int iconSizeFor(ButtonSize size) {
  switch (size) {
    case ButtonSize::Xs:
      return 12;
    case ButtonSize::Sm:
      return 14;
    case ButtonSize::Lg:
      return 18;
    case ButtonSize::Md:
      break;
  }
  // Reached by Md, and by any value the switch does not name.
  return 16;
}

QLabel* iconLabel(const QIcon& icon, int size, const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setPixmap(icon.pixmap(size, size));
  // Lets the mouse through to the button, so the icon is not a separate target on its face.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

Button::Button(Props props, QWidget* parent)
    : QPushButton(parent), props_(props), look_(buttonLook(props.variant, props.pixel)) {
  setProperty("class", QString::fromStdString(classes(props.variant)));
  auto* row = new QHBoxLayout(this);
  const int padX = props.size == ButtonSize::Xs ? 6 : props.size == ButtonSize::Sm ? 8 : 12;
  row->setContentsMargins(padX, 4, padX, 4);
  row->setSpacing(6);
  const int iconSize = iconSizeFor(props.size);
  if (props.block) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // This stretch and its twin after the last item share the spare width, which keeps the content
    // centred in a block button.
    row->addStretch(1);
  }
  if (!props.iconLeft.isNull()) row->addWidget(iconLabel(props.iconLeft, iconSize, "iconLeft", this));
  if (!props.label.isEmpty()) {
    label_ = new QLabel(props.label, this);
    label_->setObjectName("label");
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label_);
    setAccessibleName(props.label);
  }
  if (!props.iconRight.isNull()) row->addWidget(iconLabel(props.iconRight, iconSize, "iconRight", this));
  if (props.block) row->addStretch(1);
  // Has Qt repaint when the pointer enters or leaves; paintEvent reads underMouse and would
  // otherwise show a stale hover.
  setAttribute(Qt::WA_Hover);
  colorLabel();
}

std::string Button::classes(ButtonVariant variant) const {
  return buttonClasses(variant, props_.size, props_.pixel, props_.block, props_.className.toStdString());
}

void Button::setVariant(ButtonVariant variant) {
  if (variant == props_.variant) return;
  props_.variant = variant;
  // Has to come before colorLabel, which takes the text ink from look_.
  look_ = buttonLook(variant, props_.pixel);
  setProperty("class", QString::fromStdString(classes(variant)));
  colorLabel();
  update();
}

// None gives an invalid colour, which paintEvent takes as "draw no fill" or "draw no edge".
QColor Button::inkColor(ButtonInk ink) const {
  switch (ink) {
    case ButtonInk::Accent: return palette().color(QPalette::Highlight);
    case ButtonInk::Ai: return QColor(0x7c, 0x5c, 0xd6);
    case ButtonInk::Danger: return kErrorText;
    case ButtonInk::Button: return palette().color(QPalette::Button);
    case ButtonInk::ButtonText: return palette().color(QPalette::ButtonText);
    case ButtonInk::Light: return QColor(Qt::white);
    case ButtonInk::None: break;
  }
  return {};
}

void Button::colorLabel() {
  if (!label_) return;
  QColor text = inkColor(look_.text);
  // Starts from the full ink on each call, so repeated changes do not fade the text further.
  if (!isEnabled()) text.setAlphaF(0.45f);
  useTextColor(label_, text);
}

void Button::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) colorLabel();
}

void Button::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor fill = inkColor(look_.fill);
  // Hover and press darken a filled button and tint a bare one.
  const bool over = isEnabled() && underMouse();
  // A press with the mouse is a hover too, so isDown decides first: 16% of the text colour when
  // pressed, 8% when only hovered.
  if (!fill.isValid() && (over || isDown())) {
    fill = palette().color(QPalette::ButtonText);
    fill.setAlphaF(isDown() ? 0.16f : 0.08f);
  } else if (fill.isValid() && isDown()) {
    fill = fill.darker(120);
  } else if (fill.isValid() && over) {
    fill = fill.darker(108);
  }
  if (!isEnabled() && fill.isValid()) fill.setAlphaF(fill.alphaF() * 0.5f);
  const QColor edge = inkColor(look_.edge);
  if (look_.hardShadow) {
    // Whole pixels: the face over its shadow, sunk onto it while pressed.
    QRect face = rect().adjusted(0, 0, -2, -2);
    if (isDown()) face.translate(2, 2);
    else painter.fillRect(face.translated(2, 2), inkColor(ButtonInk::ButtonText));
    const int w = look_.edgeWidth;
    if (edge.isValid()) painter.fillRect(face, edge);
    // The edge was filled as a whole rectangle, so the inside is covered with the button colour
    // first; a translucent fill would otherwise let the edge colour through.
    painter.fillRect(face.adjusted(w, w, -w, -w), palette().color(QPalette::Button));
    if (fill.isValid()) painter.fillRect(face.adjusted(w, w, -w, -w), fill);
    return;
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  // A pen is centred on its path, so half its width is taken off each side to keep the edge inside
  // the widget.
  const double inset = look_.edgeWidth / 2.0;
  const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  painter.setPen(edge.isValid() ? QPen(edge, look_.edgeWidth) : QPen(Qt::NoPen));
  painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
  painter.drawRoundedRect(box, look_.radius, look_.radius);
  if (hasFocus()) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), look_.radius, look_.radius);
  }
}

// Measured from the row of child widgets, because the button's own text is never set; at least 24
// high.
QSize Button::sizeHint() const { return layout()->sizeHint().expandedTo(QSize(0, 24)); }

QSize Button::minimumSizeHint() const { return layout()->minimumSize(); }

Button* footerButton(const std::string& label, ButtonVariant variant) {
  Button::Props props;
  props.label = QString::fromStdString(label);
  props.variant = variant;
  // Created without a parent: the caller, or the layout it is added to, has to take it over.
  auto* button = new Button(props);
  button->setAccessibleName(props.label);
  return button;
}

}  // namespace dad
