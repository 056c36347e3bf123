#include <QApplication>
#include <QMainWindow>
#include <QSocketNotifier>

#include <memory>

#include "editor/mcp/agent_wiring.h"
#include "editor/state/editing_state.h"
#include "editor/state/file_flows.h"
#include "editor/state/key_value_store.h"
#include "editor/state/tab_document_host.h"
#include "editor/ui/qt_scheduler.h"
#include "src/app/window_host.h"
#include "src/app/window_module.h"
#include "src/app/window_state.h"

namespace {

// The documents agents edit: one editing state over the tabs, their file flows and the
// agents' request loop. The frame's widgets come on top of it.
struct Documents {
  dad::MemoryKeyValueStore store;
  dad::EditingState state;
  std::unique_ptr<dad::FileIo> io;
  std::unique_ptr<dad::TabList> tabs;
  std::unique_ptr<dad::FileFlows> flows;
  dad::DocumentHost host;
  dad::AgentTouches touches;
  std::function<void()> stopAgents;

  Documents(const dad::HostServices& services, QObject* owner)
      : state(args(), {store, dad::settingsOver(dad::Json::object()), dad::ui::qtScheduler(owner), {}}) {
    dad::FileIoContext ioContext;
    ioContext.host = services;
    ioContext.exportPngPixels = [this] { return state.exportPngPixels(); };
    ioContext.canvasSize = [this] { return *state.snapshot()->canvasSize; };
    ioContext.exportGifBytes = [this](bool bake) { return state.exportGifBytes(bake); };
    io = std::make_unique<dad::FileIo>(std::move(ioContext));
    dad::TabContext tabContext;
    tabContext.captureDocView = [this] { return state.captureDocView(); };
    tabContext.attachEditor = [this](const std::shared_ptr<dad::Editor>& e, const std::optional<dad::DocView>& v) {
      state.attachEditor(e, v);
    };
    tabContext.saveTab = [this](const dad::Tab& tab, dad::SavedPath done) { saveTabFile(*flows, tab.id, std::move(done)); };
    tabContext.settings = dad::settingsOver(dad::Json::object());
    tabs = std::make_unique<dad::TabList>(state.editorHandle(), std::move(tabContext));
    dad::FileFlowContext flowContext{*io, *tabs, [](std::string_view) {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    flows = std::make_unique<dad::FileFlows>(dad::FileFlows{std::move(flowContext)});
    host = dad::documentHostOver(*flows);
    stopAgents = dad::useMcpBridge(dad::agentBridgeWiring(state, touches, services));
  }
  ~Documents() { stopAgents(); }

  dad::EditingStateArgs args() {
    dad::EditingStateArgs a;
    a.getHost = [this] { return &host; };
    return a;
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int dad_run_main_window(const dad::app::WindowLaunch* launch) {
  QApplication qt(*launch->argc, launch->argv);
  QApplication::setApplicationName(QString::fromStdString(launch->identifier));
  QMainWindow window;  // hidden until the shell is ready
  window.setObjectName(QString::fromStdString(launch->windowLabel));
  window.setWindowTitle("Dad Oderov - Pixel Editor");
  window.resize(1280, 800);
  dad::app::restoreWindowState(window);
  auto host = std::make_unique<dad::app::WindowHost>(launch->host, &window);
  auto documents = std::make_unique<Documents>(host->services(), &window);
  QObject::connect(&qt, &QCoreApplication::aboutToQuit, [&] {
    dad::app::saveWindowState(window);
    launch->onExit();
  });
  if (launch->quitFd >= 0) {
    auto* quit = new QSocketNotifier(launch->quitFd, QSocketNotifier::Read, &qt);
    QObject::connect(quit, &QSocketNotifier::activated, &qt, &QCoreApplication::quit);
  }
  // Ready: show the window, give it the keyboard focus, then let the host go on.
  window.show();
  window.raise();
  window.activateWindow();
  launch->onReady();
  const int code = QApplication::exec();
  host.reset();  // no event reaches the documents once they start to go
  documents.reset();
  return code;
}
