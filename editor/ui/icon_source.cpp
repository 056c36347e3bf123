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

// Pixmaps by device size, ink, line width and fill.
using PixmapKey = std::tuple<int, int, QRgb, double, bool>;

// One icon's SVG text, read from the file table when it is first drawn, and its
// pixmaps, kept for every icon made of it: views that ask for the icon again on each
// refresh draw nothing new.
struct SvgText {
  AssetText assets;
  std::string key;
  std::optional<std::optional<std::string>> text;  // outer: read yet; inner: found
  std::map<PixmapKey, QPixmap> pixmaps;

  const std::string* get() {
    if (!text) text = assets ? assets(key) : std::nullopt;
    return *text ? &**text : nullptr;
  }
};

// Draws the SVG for each request: pixmaps at the size and scale asked for (kept per
// colour in the shared text, so a theme change draws anew), and straight into a
// painter when painted.
class SvgIconEngine : public QIconEngine {
 public:
  SvgIconEngine(std::shared_ptr<SvgText> svg, IconStyle style) : svg_(std::move(svg)), style_(style) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const std::string* svg = svg_->get();
    if (!svg) return;
    QSvgRenderer renderer(QByteArray::fromStdString(tintedSvg(*svg, inkFor(mode), style_)));
    renderer.render(painter, QRectF(rect));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  // The size is in device pixels already; the scale only says how many per logical one.
  QPixmap scaledPixmap(const QSize& device, QIcon::Mode mode, QIcon::State, qreal scale) override {
    const std::string* svg = svg_->get();
    if (!svg) return {};
    const QColor ink = inkFor(mode);
    const PixmapKey key{device.width(), device.height(), ink.rgba(), style_.lineWidth, style_.solid};
    auto& cache = svg_->pixmaps;
    if (auto it = cache.find(key); it != cache.end() && it->second.devicePixelRatio() == scale) return it->second;
    QPixmap pixmap(device);
    pixmap.fill(Qt::transparent);
    {
      QPainter painter(&pixmap);
      QSvgRenderer renderer(QByteArray::fromStdString(tintedSvg(*svg, ink, style_)));
      renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
    }
    pixmap.setDevicePixelRatio(scale);
    cache.insert_or_assign(key, pixmap);
    return pixmap;
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(style_.size, style_.size)}; }
  QIconEngine* clone() const override { return new SvgIconEngine(svg_, style_); }
  QString key() const override { return QStringLiteral("dad-svg"); }
  bool isNull() override { return svg_->get() == nullptr; }

 private:
  std::shared_ptr<SvgText> svg_;
  IconStyle style_;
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
  // Each file is read and decompressed once, when an icon of it is first drawn.
  auto texts = std::make_shared<std::map<std::string, std::shared_ptr<SvgText>, std::less<>>>();
  return [assets = std::move(assets), texts](std::string_view name, const IconStyle& style) -> QIcon {
    auto it = texts->find(name);
    if (it == texts->end()) {
      auto text = std::make_shared<SvgText>(SvgText{assets, "/assets/icons/" + std::string(name) + ".svg", {}, {}});
      it = texts->emplace(std::string(name), std::move(text)).first;
    }
    return QIcon(new SvgIconEngine(it->second, style));
  };
}

}  // namespace dad
