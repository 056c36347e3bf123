/*
 * Builds the dialog's body as one centred column and opens it on the given window. The pixel font
 * is set up before anything else, because the wordmark is painted once into an image while the
 * body is built and would not pick up a font that came later. The link at the bottom closes the
 * dialog and opens the licence list, which gets a callback that calls openAboutDialog again with
 * the same props.
 */
#include "editor/ui/about_dialog.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "editor/core/values/app_version.h"
#include "editor/ui/button.h"
#include "editor/ui/dialog_opener.h"
#include "editor/ui/license_list.h"
#include "editor/ui/qt_text.h"
#include "editor/ui/theme/app_fonts.h"

namespace dad {
namespace {

constexpr const char* kIconAsset = "/assets/app-icon.png";
constexpr const char* kProductName = "Dad Oderov";
constexpr int kIconShown = 64;
constexpr QSize kWordmark{160, 24};

// The program's 32-pixel icon shown at twice its size, pixels kept square.
QLabel* iconView(const AssetText& assets, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName("aboutIcon");
  label->setFixedSize(kIconShown, kIconShown);
  // An unset table or a missing asset leaves the label blank, but its fixed 64 by 64 size still
  // holds the column in place.
  const auto bytes = assets ? assets(kIconAsset) : std::nullopt;
  QImage icon;
  if (bytes) icon.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()), "PNG");
  if (!icon.isNull()) {
    // Scaling aims at device pixels: at a ratio of 2 the picture becomes 128 by 128, and marking
    // it with that ratio lets it cover 64 logical pixels again.
    const qreal ratio = label->devicePixelRatioF();
    QPixmap shown = QPixmap::fromImage(icon.scaled(QSize(kIconShown, kIconShown) * ratio, Qt::KeepAspectRatio,
                                                   Qt::FastTransformation));
    shown.setDevicePixelRatio(ratio);
    label->setPixmap(shown);
  }
  return label;
}

// The wordmark, set in the packaged pixel font in the theme's text colour: one image
// for light themes and one for dark, as the palette is.
QLabel* wordmarkView(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName("aboutWordmark");
  label->setAccessibleName(kProductName);
  label->setFixedSize(kWordmark);
  const qreal ratio = label->devicePixelRatioF();
  // The image is sized in device pixels, 320 by 48 at a ratio of 2, while the painter works in
  // logical ones, so the same 160 by 24 rectangle serves at each ratio.
  QImage image(kWordmark * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  QFont font(kPixelFontFamily);
  font.setPixelSize(20);
  font.setStyleStrategy(QFont::NoAntialias);
  painter.setFont(font);
  painter.setPen(label->palette().color(QPalette::WindowText));
  painter.drawText(QRect(QPoint(0, 0), kWordmark), Qt::AlignCenter, kProductName);
  painter.end();
  label->setPixmap(QPixmap::fromImage(image));
  return label;
}

}  // namespace

void openAboutDialog(QWidget* window, AboutDialogProps props) {
  usePixelFont(props.assets);  // for the wordmark
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(8);
  column->addWidget(iconView(props.assets, body), 0, Qt::AlignHCenter);
  column->addWidget(wordmarkView(body), 0, Qt::AlignHCenter);
  auto* version = new QLabel("v" + QString::fromUtf8(kAppVersion.data(), static_cast<int>(kAppVersion.size())), body);
  version->setObjectName("aboutVersion");
  column->addWidget(version, 0, Qt::AlignHCenter);
  Button::Props look;
  look.label = qs(props.text("dialog.about.licenses", {}));
  look.variant = ButtonVariant::Ghost;
  look.className = "link";
  auto* licenses = new Button(std::move(look), body);
  licenses->setAccessibleName(qs(props.text("dialog.about.licenses", {})));
  column->addWidget(licenses, 0, Qt::AlignHCenter);

  ScrimDialog::Props box;
  box.title = qs(props.text("menu.app.about", {}));  // for assistive technology only
  box.titleHidden = true;
  box.width = 280;
  box.body = body;
  const DialogHandle handle = openDialog(window, std::move(box));
  handle.closeOn(licenses, [window, props] {
    openLicenseList(window, props.text, props.assets, [window, props] { openAboutDialog(window, props); });
  });
}

}  // namespace dad
