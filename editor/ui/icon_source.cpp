#include "editor/ui/icon_source.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

namespace dad {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

QColor inkFor(QIcon::Mode mode) {
  const QPalette palette = QApplication::palette();
  if (mode == QIcon::Disabled) return palette.color(QPalette::Disabled, QPalette::WindowText);
  if (mode == QIcon::Selected) return palette.color(QPalette::HighlightedText);
  return palette.color(QPalette::WindowText);
}

// Draws the SVG for each request: pixmaps at the size and scale asked for (kept per
// colour, so a theme change draws anew), and straight into a painter when painted.
class SvgIconEngine : public QIconEngine {
 public:
  SvgIconEngine(std::shared_ptr<const std::string> svg, IconStyle style) : svg_(std::move(svg)), style_(style) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    QSvgRenderer renderer(QByteArray::fromStdString(tintedSvg(*svg_, inkFor(mode), style_)));
    renderer.render(painter, QRectF(rect));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  // The size is in device pixels already; the scale only says how many per logical one.
  QPixmap scaledPixmap(const QSize& device, QIcon::Mode mode, QIcon::State, qreal scale) override {
    const QColor ink = inkFor(mode);
    const Key key{device.width(), device.height(), ink.rgba()};
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    QPixmap pixmap(device);
    pixmap.fill(Qt::transparent);
    {
      QPainter painter(&pixmap);
      QSvgRenderer renderer(QByteArray::fromStdString(tintedSvg(*svg_, ink, style_)));
      renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
    }
    pixmap.setDevicePixelRatio(scale);
    cache_.emplace(key, pixmap);
    return pixmap;
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(style_.size, style_.size)}; }
  QIconEngine* clone() const override { return new SvgIconEngine(svg_, style_); }
  QString key() const override { return QStringLiteral("dad-svg"); }

 private:
  using Key = std::tuple<int, int, QRgb>;
  std::shared_ptr<const std::string> svg_;
  IconStyle style_;
  std::map<Key, QPixmap> cache_;
};

}  // namespace

std::string tintedSvg(std::string_view svg, const QColor& color, const IconStyle& style) {
  std::string out(svg);
  const std::string ink = color.name(QColor::HexRgb).toStdString();
  if (style.solid) replaceAll(out, "fill=\"none\"", "fill=\"currentColor\"");
  replaceAll(out, "stroke-width=\"2\"", "stroke-width=\"" + QString::number(style.lineWidth).toStdString() + "\"");
  replaceAll(out, "currentColor", ink);
  if (color.alpha() < 255) {
    // SVG colours carry no alpha; the whole drawing takes it instead.
    replaceAll(out, "<svg", "<svg opacity=\"" + QString::number(color.alphaF()).toStdString() + "\"");
  }
  return out;
}

IconSource svgIconSource(AssetText assets) {
  // Each file is read and decompressed once, on first use.
  auto texts = std::make_shared<std::map<std::string, std::shared_ptr<const std::string>, std::less<>>>();
  return [assets = std::move(assets), texts](std::string_view name, const IconStyle& style) -> QIcon {
    auto it = texts->find(name);
    if (it == texts->end()) {
      auto text = assets ? assets("/assets/icons/" + std::string(name) + ".svg") : std::nullopt;
      it = texts->emplace(std::string(name), text ? std::make_shared<const std::string>(std::move(*text)) : nullptr).first;
    }
    if (!it->second) return {};
    return QIcon(new SvgIconEngine(it->second, style));
  };
}

}  // namespace dad
