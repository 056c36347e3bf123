// The main canvas on screen: one full repaint of a 200 x 200 document at zoom 8 in a
// 2560 x 1440 stage (target 4 ms), and one pointer move of a pen stroke from the mouse
// event to the repainted pixels, the stroke composite included (target 2 ms).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <nlohmann/json.hpp>

#include "editor/canvas/main_canvas.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/document_reads.h"
#include "editor/ops/op_result.h"
#include "editor/state/editing_state.h"
#include "tests/state/manual_scheduler.h"

namespace {

QApplication& application() {
  static int argc = 1;
  static char name[] = "canvas_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: Qt's input devices must not outlive it at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A 200 x 200 document whose cel uses every palette slot the sample palette has, in a
// shown 2560 x 1440 stage at zoom 8.
struct Stage {
  dad::MemoryKeyValueStore store;
  dad::test::ManualScheduler clock;
  std::unique_ptr<dad::EditingState> state;
  std::unique_ptr<dad::MainCanvas> canvas;

  Stage() {
    application();
    dad::EditingStateArgs args;
    args.width = 200;
    args.height = 200;
    state = std::make_unique<dad::EditingState>(
        std::move(args), dad::EditingEnvironment{store, dad::settingsOver(dad::Json::object()), clock.scheduler(), {}});
    dad::Json pixels = dad::Json::array();
    for (int i = 0; i < 64; ++i) {
      char color[8];
      std::snprintf(color, sizeof color, "#%02x%02x%02x", i * 4, 255 - i * 3, (i * 37) % 256);
      for (int y = i % 8; y < 200; y += 8)
        for (int x = i / 8; x < 200; x += 8) pixels.push_back({{"x", x}, {"y", y}, {"color", color}});
    }
    state->runOp({{"op", "drawPixels"}, {"layerId", state->activeLayerId()}, {"pixels", pixels}});
    canvas = std::make_unique<dad::MainCanvas>(*state, dad::settingsOver(dad::Json::object()), clock.scheduler());
    canvas->resize(2560, 1440);
    canvas->show();
    QApplication::processEvents();
    canvas->setPixelSize(8);
    canvas->centreScroll();
    state->setCurrentColor("#ff0000");
    QApplication::processEvents();
  }
};

void BM_CanvasRepaint(benchmark::State& st) {
  Stage stage;
  QImage target(stage.canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : st) {
    stage.canvas->viewport()->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_CanvasRepaint)->Unit(benchmark::kMillisecond);

void sendMouse(QWidget* to, QEvent::Type type, QPointF at) {
  QMouseEvent event(type, at, to->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(to, &event);
}

void BM_CanvasStrokeMove(benchmark::State& st) {
  Stage stage;
  QWidget* view = stage.canvas->viewport();
  const dad::CanvasMapping m = stage.canvas->mapping();
  auto point = [&](int i) {
    const double t = 2 * std::numbers::pi * (i % 1000) / 1000;
    return QPointF(m.originX + (100 + 90 * std::sin(3 * t)) * 8 + 4, m.originY + (100 + 90 * std::sin(2 * t)) * 8 + 4);
  };
  int i = 0;
  sendMouse(view, QEvent::MouseButtonPress, point(i));
  for (auto _ : st) {
    sendMouse(view, QEvent::MouseMove, point(++i));
    stage.clock.runFrame();          // the stroke's composite at the display frame
    QApplication::processEvents();   // the dirty cells painted into the window
  }
  sendMouse(view, QEvent::MouseButtonRelease, point(i));
}
BENCHMARK(BM_CanvasStrokeMove)->Unit(benchmark::kMicrosecond);

}  // namespace
