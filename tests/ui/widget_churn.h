#pragma once
// Records which widgets under a root were re-laid out, restyled, given a tool tip or
// repainted: a refresh with nothing new should leave them all alone.

#include <map>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

namespace dad::test {

struct WidgetChurn : QObject {
  // "Class#objectName/..." from the top widget down, each with its count.
  std::map<std::string, int> layouts, paints, restyles;

  static std::string pathOf(QObject* object) {
    std::string path;
    for (QObject* o = object; o; o = o->parent())
      path = std::string(o->metaObject()->className()) + "#" + o->objectName().toStdString() + "/" + path;
    return path;
  }
  // Paints what is still due first, so that only what follows is recorded.
  void watch(QWidget* root) {
    QApplication::processEvents();
    root->window()->repaint();
    QApplication::processEvents();
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>()) child->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::LayoutRequest: ++layouts[pathOf(watched)]; break;
      case QEvent::Paint: ++paints[pathOf(watched)]; break;
      case QEvent::ToolTipChange:
      case QEvent::StyleChange: ++restyles[pathOf(watched)]; break;
      default: break;
    }
    return false;
  }
  // Everything recorded, one line each; "" when nothing was.
  std::string report() const {
    std::string out;
    for (const auto& [kind, seen] : {std::pair{"layout ", &layouts}, std::pair{"paint ", &paints},
                                     std::pair{"restyle ", &restyles}})
      for (const auto& [path, n] : *seen) out += kind + path + " x" + std::to_string(n) + "\n";
    return out;
  }
};

// The window's repaint waits for its next update request, a frame or so on.
inline void flushPaints() {
  QApplication::processEvents();
  QTest::qWait(60);
}

}  // namespace dad::test
