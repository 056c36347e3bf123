/*
 * Starts the window with start(), lets a test work it through click() and named(), and takes it
 * down again in TearDown(). The settings store and the frame each get their own copy of
 * services(), in which the file calls of the fake shell are replaced by ones on the real disk.
 * Within the fixture the clock moves only in settle(), so a test acts, settles and then checks.
 * The frame is given a reference to the settings store, which therefore has to be made before it
 * and destroyed after it.
 */
#pragma once
// The application frame over a shell whose dialogs the test answers, real files in a
// temporary folder, a hand-driven clock and a stand-in language whose texts show the
// key, its arguments and the language.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "editor/core/model/document.h"
#include "editor/formats/document/document_file.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/files/settings_store.h"
#include "editor/ui/app_window.h"
#include "tests/state/fake_host.h"
#include "tests/state/manual_scheduler.h"

namespace dad::test {

// "en:key" or "ja:key", with the arguments as "(a,b)".
inline WindowLanguage fakeLanguage(std::string_view setting) {
  // Just "ja" gives Japanese; any other setting, the empty one included, falls back to "en:".
  const std::string prefix = setting == "ja" ? "ja:" : "en:";
  WindowLanguage language;
  // The prefix is captured by value because the function outlives this call. The key
  // "float.windowAria" with the argument "untitled-1" gives "en:float.windowAria(untitled-1)".
  language.text = [prefix](std::string_view key, const std::vector<std::string>& args) {
    std::string out = prefix + std::string(key);
    if (!args.empty()) {
      out += "(";
      for (std::size_t i = 0; i < args.size(); ++i) out += (i ? "," : "") + args[i];
      out += ")";
    }
    return out;
  };
  // A locked layer's message loses the layer's name and becomes the bare key; other messages pass
  // through untranslated.
  language.translateOpError = [prefix](std::string_view message) {
    return message.starts_with("layer is locked: ") ? prefix + "opError.layerLocked" : std::string(message);
  };
  return language;
}

// A file that can't be opened reads as an empty string, the same as an empty file, so services()
// tests for existence first.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first widget of the type whose accessible name is the text.
template <class W>
W* named(QWidget* root, const std::string& name) {
  // Null can also mean that the widget exists but is hidden. The root itself is not searched.
  for (W* widget : root->findChildren<W*>())
    if (widget->accessibleName() == QString::fromStdString(name) && widget->isVisible()) return widget;
  return nullptr;
}

struct WindowFixture : ::testing::Test {
  QTemporaryDir dir;
  FakeHost shell;
  MemoryKeyValueStore local;
  ManualScheduler clock;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<AppWindow> frame;
  // Goes up each time the frame calls the callback that start() hands it.
  int destroyed = 0;
  // Changes what the frame (not the settings store) reaches the shell through (optional).
  std::function<void(HostServices&)> adjustHost;
  // Palette and font belong to the whole application, so they are taken before start() and put
  // back in TearDown(), or one test would colour the next.
  QPalette savedPalette = QApplication::palette();
  QFont savedFont = QApplication::font();

  std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
  std::string settingsFile() const { return path("home/.dadoderov/settings.json"); }

  // The functions set here capture the fixture, so the result must not outlive it.
  HostServices services() {
    HostServices host = shell.services();
    host.files.readText = [this](const std::string& p) -> Result<std::string> {
      // An error the test has set for this path wins over the disk, so a read can fail although
      // the file is there. readBytes does not look at these errors.
      if (auto error = shell.readErrors.find(p); error != shell.readErrors.end()) return fail(error->second);
      if (!std::filesystem::exists(p)) return fail("No such file or directory");
      return readFile(p);
    };
    host.files.readBytes = [](const std::string& p) -> Result<std::vector<std::uint8_t>> {
      if (!std::filesystem::exists(p)) return fail("No such file or directory");
      const std::string text = readFile(p);
      return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    host.files.writeText = [](const std::string& p, std::string_view text) -> Result<> {
      std::ofstream out(p, std::ios::binary | std::ios::trunc);
      if (!out) return fail("Permission denied");
      out << text;
      return {};
    };
    host.files.writeBytes = [](const std::string& p, std::span<const std::uint8_t> bytes) -> Result<> {
      std::ofstream out(p, std::ios::binary | std::ios::trunc);
      if (!out) return fail("Permission denied");
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      return {};
    };
    host.files.makeFolders = [](const std::string& p) -> Result<> {
      // A folder that already exists is no error here, so only the error code decides.
      std::error_code error;
      std::filesystem::create_directories(p, error);
      if (error) return fail(error.message());
      return {};
    };
    // The old function is copied out first, or the new one would call itself. The two agent
    // commands read through the readText set above, so they see the real files and the errors set
    // by the test.
    auto inner = host.invoke;
    if (inner) host.invoke = [inner, read = host.files.readText](std::string_view name, const Json& args) {
      if (name != "agent_read_quv" && name != "agent_check_quv") return inner(name, args);
      auto text = read(args.at("path").get<std::string>());
      if (!text) return CommandReply::failure(text.error());
      return name == "agent_read_quv" ? CommandReply::success(*text) : CommandReply::success();
    };
    return host;
  }

  // The frame as its own window, or inside `window` as the program places it.
  void start(QWidget* window = nullptr) {
    settings = std::make_unique<SettingsStore>(SettingsStoreContext{services(), local, clock.scheduler(), settingsFile()});
    HostServices frameHost = services();
    if (adjustHost) adjustHost(frameHost);
    // Inside a window the frame is that window's child, so it must be reset before the window is
    // destroyed.
    frame = std::make_unique<AppWindow>(AppWindowArgs{frameHost, *settings, local, clock.scheduler(),
                                                            fakeLanguage, "Linux",
                                                            [this] { ++destroyed; }, {}, path("home"), {}, {}},
                                           window);
    frame->resize(900, 600);
    if (window) window->resize(900, 600);
    (window ? window : frame.get())->show();
    settle();
  }

  // Runs what is due now: the refresh pass and queued widget work.
  void settle() {
    // One round can queue work for the next, such as an event that asks for a refresh, hence more
    // than one.
    for (int i = 0; i < 3; ++i) {
      clock.advance(0);
      clock.runFrame();
      QApplication::processEvents();
    }
  }

  void click(const std::string& name) {
    auto* button = named<QAbstractButton>(frame.get(), name);
    // A failed assertion returns from click() only; the test that called it goes on.
    ASSERT_TRUE(button) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }

  void putDocument(const std::string& p, int width) {
    // The stream is a temporary, so the file is closed and complete when the statement ends.
    std::ofstream(p, std::ios::binary) << documentFileText(createDocument(width, 2));
  }

  std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (const Tab& tab : frame->tabs().tabs) out.push_back(tab.title);
    return out;
  }

  void TearDown() override {
    frame.reset();
    settings.reset();
    QApplication::setPalette(savedPalette);
    QApplication::setFont(savedFont);
  }
};

}  // namespace dad::test
