#include "src/app/window_host.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/core/command_reply.h"
#include "src/lib/heap_tuning.h"

namespace dad::app {

// Runs functions on the GUI thread from any thread, until it is closed there; what
// was posted and not run yet goes with the receiver. Functions wait in one queue and
// one wake of the GUI thread runs all that are waiting: a burst of agent requests
// costs one event and one wake-up, not one each.
struct GuiPost {
  std::mutex lock;
  QObject* receiver = new QObject;  // made on the GUI thread
  std::vector<std::function<void()>> waiting;
  bool wakePosted = false;  // set while `waiting` holds anything

  bool post(std::function<void()> fn) {
    std::lock_guard guard(lock);
    if (receiver == nullptr) return false;
    waiting.push_back(std::move(fn));
    if (wakePosted) return true;
    wakePosted = QMetaObject::invokeMethod(receiver, [this] { drain(); }, Qt::QueuedConnection);
    if (!wakePosted) waiting.pop_back();
    return wakePosted;
  }
  // What arrives while these run waits for the next wake, so input and timers are not
  // starved by a steady stream.
  void drain() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard guard(lock);
      now.swap(waiting);
      wakePosted = false;
    }
    for (std::function<void()>& fn : now) {
      {
        std::lock_guard guard(lock);
        if (receiver == nullptr) return;
      }
      fn();
    }
  }
  void close() {
    std::vector<std::function<void()>> dropped;
    std::lock_guard guard(lock);
    delete receiver;
    receiver = nullptr;
    dropped.swap(waiting);
  }
};

// The GUI thread's listeners by event name.
struct EventHub {
  std::uint64_t next = 1;
  std::map<std::string, std::map<std::uint64_t, EventListener>, std::less<>> listeners;

  void dispatch(const std::string& name, const Json& payload) {
    auto it = listeners.find(name);
    if (it == listeners.end()) return;
    // A listener may unsubscribe itself or others while the event runs.
    std::vector<EventListener> now;
    for (const auto& [id, listener] : it->second) now.push_back(listener);
    for (const EventListener& listener : now) listener(payload);
  }
};

namespace {

// Free memory the heaps may keep after a piece of work aside: about what a frame's
// composites reuse, far below a document's file or images.
constexpr std::size_t kKeptAfterAside = 16u * 1024 * 1024;

// Reading the heap's free total walks every free chunk: after a run of small pieces of
// work (the time-lapse appends a line a frame while agents edit) it is read once, this
// long after the first, not after each.
constexpr int kReturnDelayMs = 500;

void returnFreedMemorySoon() {
  static bool due = false;  // the interface thread's alone
  if (std::exchange(due, true)) return;
  QTimer::singleShot(kReturnDelayMs, qApp, [] {
    due = false;
    returnFreedMemoryPast(kKeptAfterAside);
  });
}

QString filterText(const std::vector<DialogFilter>& filters) {
  QStringList parts;
  for (const DialogFilter& f : filters) {
    QStringList patterns;
    for (const std::string& ext : f.extensions) patterns << QStringLiteral("*.") + QString::fromStdString(ext);
    parts << QString::fromStdString(f.name) + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
  }
  return parts.join(QStringLiteral(";;"));
}

// The dialog answers once: the chosen path (admitted to the scope) or nothing.
void openDialog(QFileDialog* dialog, std::function<void(const std::string&)> admit, PathAnswer answer) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  QObject::connect(dialog, &QDialog::finished, dialog,
                   [dialog, admit = std::move(admit), answer = std::move(answer)](int result) {
                     const QStringList files = dialog->selectedFiles();
                     if (result != QDialog::Accepted || files.isEmpty()) return answer(std::nullopt);
                     const std::string path = files.front().toStdString();
                     if (admit) admit(path);
                     answer(path);
                   });
  dialog->open();
}

FileDialogs qtDialogs(const HostLink& link, QWidget* parent) {
  QPointer<QWidget> owner(parent);
  FileDialogs d;
  d.openFile = [link, owner](const std::vector<DialogFilter>& filters, PathAnswer answer) {
    auto* dialog = new QFileDialog(owner, QString(), QString(), filterText(filters));
    dialog->setObjectName(QStringLiteral("openFileDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    openDialog(dialog, link.admitPath, std::move(answer));
  };
  d.openFiles = [link, owner](const std::vector<DialogFilter>& filters, PathsAnswer answer) {
    auto* dialog = new QFileDialog(owner, QString(), QString(), filterText(filters));
    dialog->setObjectName(QStringLiteral("openFilesDialog"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, admit = link.admitPath, answer = std::move(answer)](int result) {
                       std::vector<std::string> paths;
                       if (result == QDialog::Accepted)
                         for (const QString& file : dialog->selectedFiles()) paths.push_back(file.toStdString());
                       if (admit)
                         for (const std::string& path : paths) admit(path);
                       answer(std::move(paths));
                     });
    dialog->open();
  };
  d.openFolder = [link, owner](PathAnswer answer) {
    auto* dialog = new QFileDialog(owner);
    dialog->setObjectName(QStringLiteral("openFolderDialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    openDialog(dialog, link.admitFolder, std::move(answer));
  };
  d.saveFile = [link, owner](const std::vector<DialogFilter>& filters, const std::string& defaultPath,
                             PathAnswer answer) {
    auto* dialog = new QFileDialog(owner, QString(), QString(), filterText(filters));
    dialog->setObjectName(QStringLiteral("saveFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!filters.empty() && !filters.front().extensions.empty())
      dialog->setDefaultSuffix(QString::fromStdString(filters.front().extensions.front()));
    if (!defaultPath.empty()) dialog->selectFile(QString::fromStdString(defaultPath));
    openDialog(dialog, link.admitPath, std::move(answer));
  };
  return d;
}

SystemClipboard qtClipboard() {
  SystemClipboard c;
  c.readImage = []() -> Result<std::optional<ClipboardImage>> {
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) return std::optional<ClipboardImage>();
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    ClipboardImage out{rgba.width(), rgba.height(), {}};
    out.rgba.resize(static_cast<std::size_t>(rgba.width()) * static_cast<std::size_t>(rgba.height()) * 4);
    const auto rowBytes = static_cast<std::size_t>(rgba.width()) * 4;
    for (int y = 0; y < rgba.height(); ++y)
      std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * rowBytes, rgba.constScanLine(y), rowBytes);
    return std::optional<ClipboardImage>(std::move(out));
  };
  return c;
}

}  // namespace

WindowHost::WindowHost(HostLink link, QWidget* dialogParent)
    : link_(std::move(link)), post_(std::make_shared<GuiPost>()), hub_(std::make_shared<EventHub>()) {
  services_.invoke = link_.invokeNow;
  services_.invokeLater = [invoke = link_.invoke, post = post_](std::string_view name, Json args,
                                                                std::function<void(CommandReply)> done) {
    invoke(name, std::move(args), [post, done = std::move(done)](CommandReply reply) {
      post->post([done, reply = std::move(reply)] { done(reply); });
    });
  };
  std::weak_ptr<EventHub> weakHub = hub_;
  services_.listen = [weakHub](std::string_view name, EventListener listener) -> std::function<void()> {
    auto hub = weakHub.lock();
    if (!hub) throw std::runtime_error("the window is closing");
    const std::uint64_t id = hub->next++;
    hub->listeners[std::string(name)].emplace(id, std::move(listener));
    return [weakHub, name = std::string(name), id] {
      if (auto h = weakHub.lock()) h->listeners[name].erase(id);
    };
  };
  // On the task pool; the answer comes back through the window's event loop, and is
  // dropped once the window is gone. What the work freed, once its answer is taken in, goes
  // back to the system rather than stay in the pool thread's heap for good.
  services_.runAside = [post = post_, run = link_.runTask](const Lifetime& owner, std::function<void()> work,
                                                          std::function<void()> then) {
    auto task = [post, work = std::move(work), then = std::function<void()>(owner.bind(std::move(then)))]() mutable {
      work();
      post->post([then = std::move(then)] {
        then();
        returnFreedMemorySoon();
      });
    };
    if (run) return run(std::move(task));
    std::thread(std::move(task)).detach();
  };
  services_.dialogs = qtDialogs(link_, dialogParent);
  services_.files = link_.files;
  services_.clipboard = qtClipboard();
  services_.admitPath = link_.admitPath;
  if (link_.attachEvents)
    link_.attachEvents([post = post_, weakHub](std::string_view name, Json payload) -> std::optional<std::string> {
      const bool posted = post->post([weakHub, name = std::string(name), payload = std::move(payload)] {
        if (auto hub = weakHub.lock()) hub->dispatch(name, payload);
      });
      if (!posted) return std::string("the window is closing");
      return std::nullopt;
    });
}

WindowHost::~WindowHost() {
  if (link_.attachEvents) link_.attachEvents(nullptr);
  post_->close();
}

}  // namespace dad::app
