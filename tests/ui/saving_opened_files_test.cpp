// Documents the user opened without the open dialog (dropped, handed over at start,
// opened by an agent) saved back through the host's own file scope and writer, and
// saves that fail, for each way a write can fail.
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "editor/core/values/base64.h"
#include "editor/state/editing_state.h"
#include "editor/state/tools/pen_stroke.h"
#include "src/lib/file_access.h"
#include "src/lib/file_commands.h"
#include "src/lib/fs_scope.h"
#include "tests/lib/file_size_limit.h"
#include "tests/lib/read_only_folder.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

namespace fs = std::filesystem;

// The frame over the host's file scope, file access and file commands. The scope holds
// no folder, so a file is reachable only once it has been admitted.
struct ScopedFrame : test::WindowFixture {
  host::FsScope scope;
  std::vector<std::string> startFiles;  // what take_pending_open_files hands over

  ScopedFrame() {
    adjustHost = [this](HostServices& h) {
      h.files = host::scopedFileAccess(scope);
      h.admitPath = [this](const std::string& p) { scope.admitFile(p); };
      h.invoke = [this, inner = h.invoke](std::string_view name, const Json& args) {
        if (name == "take_pending_open_files") return CommandReply::success(Json(startFiles));
        if (name == "read_dropped_file") return host::readDroppedFile(args.at("path").get<std::string>());
        if (name == "agent_read_quv") return host::agentReadQuv(scope, args.at("path").get<std::string>());
        if (name == "agent_check_quv") return host::agentCheckQuv(scope, args.at("path").get<std::string>());
        return inner(name, args);
      };
    };
  }

  // A blank 8 x 8 document at art/<name>, the folders made.
  std::string putArt(const std::string& name) {
    const std::string p = path("art/" + name);
    fs::create_directories(fs::path(p).parent_path());
    std::ofstream(p, std::ios::binary) << documentFileText(createDocument(8, 8));
    return p;
  }

  void dropOnWindow(const std::string& p) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(p))});
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &enter);
    QDropEvent dropped(QPointF(300, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &dropped);
    settle();
  }

  void strokeAt(int x, int y) {
    startStroke(frame->editing().penStrokes());
    setPixel(frame->editing().penStrokes(), x, y);
    endStroke(frame->editing().penStrokes());
    settle();
  }

  void save() {
    frame->menuActions().run("onSave");
    settle();
  }

  const Tab& active() { return activeTab(frame->tabs()); }
  std::string status() { return frame->findChild<QLabel*>("statusLine")->text().toStdString(); }
};

// The painted pixels of a document file, as y * width + x.
std::vector<int> paintedCells(const std::string& file) {
  const auto doc = nlohmann::json::parse(test::readFile(file));
  std::vector<int> cells;
  for (const auto& text : doc.at("images")) {
    const auto bytes = base64DecodeForgiving(text.get<std::string>());
    for (std::size_t i = 0; bytes && i < bytes->size(); ++i)
      if ((*bytes)[i]) cells.push_back(static_cast<int>(i));
  }
  return cells;
}

std::string refusal(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no refusal";
}

TEST_F(ScopedFrame, DocumentsOpenedWithoutTheDialogSaveBackToTheirFiles) {
  struct Way {
    const char* name;
    std::function<void(ScopedFrame&, const std::string&)> open;
  };
  const Way ways[] = {
      {"handed over at start", [](ScopedFrame& f, const std::string& p) { f.startFiles = {p}; f.start(); }},
      {"dropped", [](ScopedFrame& f, const std::string& p) { f.dropOnWindow(p); }},
      {"opened by an agent", [](ScopedFrame& f, const std::string& p) { f.frame->documentHost()->openDocument(Json(p)); }},
  };
  int i = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const std::string p = putArt("hero-" + std::to_string(i) + ".quv");
    way.open(*this, p);
    ASSERT_EQ(active().filePath, p);
    strokeAt(2 + i, 3);
    EXPECT_TRUE(isTabDirty(active()));
    save();
    EXPECT_EQ(paintedCells(p), std::vector<int>{3 * 8 + 2 + i});
    EXPECT_FALSE(isTabDirty(active()));
    EXPECT_FALSE(frame->notices().current());
    ++i;
  }
  // Only the files themselves joined the scope: neither their folder nor a file beside.
  EXPECT_FALSE(scope.allows(path("art")));
  EXPECT_FALSE(scope.allows(path("art/other.quv")));
}

TEST_F(ScopedFrame, AFailedSaveSaysWhyKeepsTheTabChangedAndClosingStillAsks) {
  struct Case {
    const char* name;
    std::string file;
    std::string reason;
    // Breaks the write; what it answers undoes that when it goes.
    std::function<std::shared_ptr<void>(ScopedFrame&, const std::string&)> breakWrite;
    // A name no save can write is not tried: the window says so and asks for another.
    bool asksAnotherName = false;
  };
  auto nothing = [](ScopedFrame&, const std::string&) { return std::shared_ptr<void>(); };
  const Case cases[] = {
      {"a file nobody chose", "unchosen.quv", "", nothing},
      {"a read-only folder", "ro/hero.quv", "Permission denied",
       [](ScopedFrame&, const std::string& p) {
         return std::make_shared<host::ReadOnlyFolder>(fs::path(p).parent_path());
       }},
      {"a full disk", "full/hero.quv", "File too large",
       [](ScopedFrame&, const std::string&) { return std::make_shared<host::FileSizeLimit>(64); }},
      {"a vanished folder", "gone/hero.quv", "No such file or directory",
       [](ScopedFrame&, const std::string& p) {
         fs::remove_all(fs::path(p).parent_path());
         return std::shared_ptr<void>();
       }},
      {"a name the writer refuses", "bell\a.quv",
       "cannot save bell\a.quv: its file name holds a control character (U+0000 to U+001F or U+007F), which no "
       "save writes \u2014 ask the user to save it under another name (File > Save As)",
       nothing, true},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = putArt(c.file);
    std::string reason = c.reason;
    if (reason.empty()) {
      // The tab holds a path that no dialog, drop or start-up list gave.
      frame->openDroppedPaths({putArt("chosen.quv")});
      markSaved(frame->tabs(), active().id, p, active().savedRevision);
      reason = "path is outside the allowed scope: " + p;
    } else {
      frame->openDroppedPaths({p});
    }
    ASSERT_EQ(active().filePath, p);
    const std::string before = test::readFile(p);
    strokeAt(1, 1);
    {
      const std::shared_ptr<void> broken = c.breakWrite(*this, p);
      save();
      const std::string notice = c.asksAnotherName ? std::string("en:notice.saveNameUnwritable")
                                                   : "en:notice.fileSaveFailed(" + p + "," + reason + ")";
      ASSERT_TRUE(frame->notices().current());
      EXPECT_EQ(frame->notices().current()->text, notice);
      if (!c.asksAnotherName) EXPECT_EQ(frame->notices().current()->kind, NoticeKind::Error);
      EXPECT_EQ(status(), notice);
      if (c.asksAnotherName) {
        ASSERT_EQ(shell.dialogs.size(), 1u);
        EXPECT_EQ(shell.dialog().kind, "save");
        shell.cancel();
        settle();
      }
      // An agent's save of the same tab is told the same reason.
      EXPECT_EQ(refusal([&] { frame->documentHost()->saveDocument(Json(active().id), active().savedRevision); }),
                c.asksAnotherName ? reason : "save failed: " + reason);
    }
    EXPECT_TRUE(isTabDirty(active()));
    if (fs::exists(p)) EXPECT_EQ(test::readFile(p), before);
    EXPECT_TRUE(test::named<QLabel>(frame.get(), "en:tab.dirtyAria"));

    // Closing the tab asks, and so does closing the window.
    requestCloseTab(frame->tabs(), active().id);
    settle();
    EXPECT_TRUE(test::named<QWidget>(frame.get(), "en:dialog.close.title(" + active().title + ")"));
    click("en:dialog.common.cancel");
    EXPECT_FALSE(frame->closeRequested());
    settle();
    EXPECT_TRUE(test::named<QWidget>(frame.get(), "en:dialog.quit.title"));
    click("en:dialog.common.cancel");
    EXPECT_EQ(destroyed, 0);
  }
}

}  // namespace
}  // namespace dad
