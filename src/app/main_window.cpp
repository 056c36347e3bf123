#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QDir>
#include <QLocale>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <QStyleFactory>
#include <QSysInfo>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/app_configuration.h"
#include "config/embedded_assets.h"
#include "editor/core/values/app_version.h"
#include "editor/mcp/agent_wiring.h"
#include "editor/ops/op_result_fields.h"
#include "editor/host/key_value_store.h"
#include "editor/state/files/settings_store.h"
#include "editor/formats/keymap/key_chord.h"
#include "editor/strings/op_error_translation.h"
#include "editor/strings/platform_keys.h"
#include "editor/strings/string_table.h"
#include "editor/ui/app_window.h"
#include "editor/ui/key_filter.h"
#include "editor/ui/icon_source.h"
#include "editor/ui/qt_scheduler.h"
#include "editor/ui/theme/app_fonts.h"
#include "editor/ui/theme/look_style.h"
#include "src/app/desktop_motion.h"
#include "src/app/window_host.h"
#include "src/app/window_module.h"
#include "src/app/window_platform.h"
#include "src/app/window_state.h"
#include "src/lib/heap_tuning.h"
#include "src/lib/own_link.h"

namespace {

// The window asks the frame before it closes; the quit prompt's discard lets it go.
class MainWindow : public QMainWindow {
 public:
  std::function<bool()> mayClose;
  bool discarded = false;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (!discarded && mayClose && !mayClose()) return event->ignore();
    event->accept();
  }
};

// The string table the language setting resolves to ("system" follows the system).
// Off the Mac the tables' key glyphs read as the keymap names the keys there.
dad::WindowLanguage languageOf(std::string_view setting) {
  using namespace dad::strings;
  const std::string system = QLocale::system().uiLanguages().value(0).toLower().toStdString();
  const StringTable& table = stringTable(resolveLanguage(setting, system));
  const bool macKeys = dad::keyPlatformOf(QSysInfo::productType().toStdString()) == dad::KeyPlatform::Mac;
  dad::WindowLanguage language;
  language.text = [&table, macKeys](std::string_view key, const std::vector<std::string>& args) {
    const std::vector<Arg> values(args.begin(), args.end());
    std::string text = lookup(table, key, values);
    return macKeys ? text : withPlatformKeys(text);
  };
  language.translateOpError = [&table](std::string_view message) { return translateOpError(message, table); };
  language.translateTerrainError = [&table](std::string_view message) {
    return translateTerrainError(message, table);
  };
  language.translateAutotileError = [&table](std::string_view message) {
    return translateAutotileError(message, table);
  };
  return language;
}

bool japaneseFor(std::string_view setting) {
  using namespace dad::strings;
  const std::string system = QLocale::system().uiLanguages().value(0).toLower().toStdString();
  return resolveLanguage(setting, system) == Language::Ja;
}

dad::AssetText assetText(const dad::config::AssetProvider* assets) {
  return [assets](std::string_view key) { return assets ? assets->get(key) : std::nullopt; };
}

// Runs once, just after the first paint of any widget of the window.
class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWidget* window, std::function<void()> run) : QObject(window), window_(window), run_(std::move(run)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !run_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) return false;
    qApp->removeEventFilter(this);
    QTimer::singleShot(0, this, [this] {
      auto run = std::move(run_);
      run_ = nullptr;
      run();
      deleteLater();
    });
    return false;
  }

 private:
  QWidget* window_;
  std::function<void()> run_;
};

std::vector<std::string> fontKeys(const dad::config::AssetProvider* assets, bool firstFrame) {
  std::vector<std::string> keys;
  if (!assets) return keys;
  for (const auto& entry : assets->list())
    if (dad::isFontKey(entry.key) && entry.key != dad::kPixelFontKey && entry.key != dad::kJapaneseFontKey &&
        dad::neededForFirstFrame(entry.key) == firstFrame)
      keys.emplace_back(entry.key);
  return keys;
}

// The packaged fonts, with Geist as the interface's font at the platform's size. Only
// what the first frame draws with is loaded before it; the rest follows it, but for the
// pixel font, which the About dialog loads, and the Japanese one, which the frame loads.
void useAppFonts(const dad::config::AssetProvider* assets, QWidget& window) {
  const auto families = dad::registerAppFonts(fontKeys(assets, true), assetText(assets));
  new AfterFirstPaint(&window, [assets] {
    dad::registerAppFonts(fontKeys(assets, false), assetText(assets));
    dad::returnFreedMemory();  // what start-up built and dropped, the fonts' unpacked files among it
  });
  if (std::find(families.begin(), families.end(), dad::kUiFontFamily) == families.end()) return;
  QFont font = QApplication::font();
  font.setFamilies({dad::kUiFontFamily, dad::kJapaneseFontFamily});
  QApplication::setFont(font);
}

// The settings, the frame over them and the agents' request loop on its editing state.
// A settings file the user keeps in their dotfiles behind a link is read and written
// where the link points, so the link stays; that file (and its damaged copy) is let in.
std::string settingsFile(const dad::HostServices& services) {
  const std::string home = QDir::homePath().toStdString();
  const std::string file = dad::settingsFileIn(home);
  const std::string target = dad::host::ownLinkTarget(file, home).string();
  if (target != file && services.admitPath) {
    services.admitPath(target);
    services.admitPath(dad::damagedCopyOf(target));
  }
  return target;
}

// What the main window holds: the settings, the frame over them (the window's central
// widget, which goes with the settings it reads) and the agents' link to its editing state.
struct WindowContents {
  dad::MemoryKeyValueStore runOnly;  // without the host's file
  dad::KeyValueStore& store;
  dad::SettingsStore settings;
  std::unique_ptr<dad::AppWindow> frame;
  dad::AgentTouches touches;
  dad::ScopedConnection forgetTabs;
  std::function<void()> stopAgents;

  WindowContents(const dad::HostServices& services, const dad::app::HostLink& link, MainWindow& window)
      : store(link.localStore ? *link.localStore : runOnly),
        settings({services, store, dad::qtScheduler(&window), settingsFile(services)}) {
    frame = std::make_unique<dad::AppWindow>(
        dad::AppWindowArgs{services, settings, store, dad::qtScheduler(&window), languageOf,
                              QSysInfo::productType().toStdString(),
                              [&window] {
                                window.discarded = true;
                                window.close();
                              },
                              dad::svgIconSource(assetText(link.assets)), std::string(),
                              assetText(link.assets), japaneseFor});
    window.setCentralWidget(frame.get());
    // The keymap owns the window's keys.
    qApp->installEventFilter(new dad::KeyFilter(
        &window,
        {[this] { return frame->keyContext(); }, [this]() -> const dad::ResolvedKeymap& { return frame->keymap(); },
         [this](const dad::KeyOutcome& outcome) { frame->runKey(outcome); }},
        &window));
    window.mayClose = [this] { return frame->closeRequested(); };
    // The desktop's motion setting comes from two runs of gsettings, which the first
    // frame does not wait for: nothing moves before it.
    new AfterFirstPaint(&window, [frame = frame.get()] {
      new dad::app::DesktopMotion(frame, [frame](bool reduced) { frame->setReducedMotion(reduced); });
    });
    dad::McpBridgeWiring agents = dad::agentBridgeWiring(frame->editing(), touches, services);
    agents.services.returnMemory = [] { dad::returnFreedMemory(); };
    stopAgents = dad::useMcpBridge(std::move(agents));
    forgetTabs = frame->editing().changed().connect([this, &window] {
      dad::forgetClosedTabs(touches, frame->tabs());
      if (std::exchange(shownEditors, editorsOf(frame->tabs())) != shownEditors) returnMemoryLater(window);
    });
    shownEditors = editorsOf(frame->tabs());
    returnMemoryLater(window);  // after the documents named at start
  }

  // A document opened or closed: its file's text and parse tree, or the document itself,
  // are freed once the event that read it is over.
  static std::vector<const dad::Editor*> editorsOf(const dad::TabList& tabs) {
    std::vector<const dad::Editor*> editors;
    for (const dad::Tab& tab : tabs.tabs) editors.push_back(tab.editor.get());
    return editors;
  }
  static void returnMemoryLater(QObject& context) { QTimer::singleShot(0, &context, [] { dad::returnFreedMemory(); }); }
  std::vector<const dad::Editor*> shownEditors;
  ~WindowContents() { stopAgents(); }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* dad_window_module_release() {
  return dad::kAppVersion.data();
}

extern "C" __attribute__((visibility("default"))) int dad_run_main_window(const dad::app::WindowLaunch* launch) {
  // The string tables build while Qt connects to the display.
  std::thread strings([] { dad::strings::stringTable(dad::strings::Language::En); });
  launch->onDisplayWait(true);
  QApplication qt(*launch->argc, launch->argv);
  launch->onDisplayWait(false);
  strings.join();
  QApplication::setApplicationName(QString::fromStdString(launch->identifier));
  QApplication::setStyle(dad::lookStyle(QStyleFactory::create("Fusion")));
  MainWindow window;  // hidden until the shell is ready
  useAppFonts(launch->host.assets, window);
  window.setObjectName(QString::fromStdString(launch->windowLabel));
  // The configured window: its title, and its size at the first start.
  const dad::config::MainWindowSettings& shape = dad::config::appConfiguration().windows[0];
  window.setWindowTitle(QString::fromUtf8(shape.title.data(), static_cast<qsizetype>(shape.title.size())));
  window.resize(qRound(shape.width), qRound(shape.height));
  dad::app::restoreWindowState(window);
  auto host = std::make_unique<dad::app::WindowHost>(launch->host, &window);
  auto contents = std::make_unique<WindowContents>(host->services(), launch->host, window);
  // The platform commands reach the clipboard and the desktop's handlers while the window lives.
  const dad::app::PlatformAttachment platform(launch->host);
  QObject::connect(&qt, &QCoreApplication::aboutToQuit, [&] {
    dad::app::saveWindowState(window);
    launch->onExit();
  });
  if (launch->quitFd >= 0) {
    auto* quit = new QSocketNotifier(launch->quitFd, QSocketNotifier::Read, &qt);
    // A termination signal ends the loop without asking: quit() would first try to close
    // the window, and a dirty tab's prompt would hold the program up.
    QObject::connect(quit, &QSocketNotifier::activated, &qt, [] { QCoreApplication::exit(0); });
  }
  // Ready: show the window, give it the keyboard focus, then let the host go on.
  window.show();
  window.raise();
  window.activateWindow();
  launch->onReady();
  const int code = QApplication::exec();
  host.reset();  // no event reaches the editor once it starts to go
  contents.reset();
  return code;
}
