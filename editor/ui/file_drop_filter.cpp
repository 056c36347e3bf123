/*
 * Turns the drag events of one widget into a dragging state and a list of local paths. The
 * constructor makes the filter a child of the widget and installs it there; eventFilter then
 * claims drags with at least one local file, and on a drop ends the dragging state before it hands
 * the paths to onDrop_.
 */
#include "editor/ui/file_drop_filter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace dad {

std::vector<std::string> droppedLocalPaths(const QMimeData* mime) {
  std::vector<std::string> paths;
  if (!mime || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  return paths;
}

FileDropFilter::FileDropFilter(QWidget* target, std::function<void(std::vector<std::string>)> onDrop,
                               std::function<void(bool)> onDragging)
    : QObject(target), target_(target), onDrop_(std::move(onDrop)), onDragging_(std::move(onDragging)) {
  target->setAcceptDrops(true);
  target->installEventFilter(this);
}

void FileDropFilter::setDragging(bool on) {
  // DragMove arrives again and again during one drag, so the callback runs only when the state
  // changes.
  if (on != dragging_ && onDragging_) onDragging_(on);
  dragging_ = on;
  if (target_) target_->setProperty("fileDragging", on);
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != target_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // Returning false leaves a drag without local files to the widget's own handling.
      if (droppedLocalPaths(drag->mimeData()).empty()) return false;
      drag->acceptProposedAction();
      setDragging(true);
      return true;
    }
    case QEvent::DragLeave:
      setDragging(false);
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      // Cleared before the paths are checked, so the mark goes even if the drop carries none.
      setDragging(false);
      std::vector<std::string> paths = droppedLocalPaths(drop->mimeData());
      if (paths.empty()) return false;
      drop->acceptProposedAction();
      if (onDrop_) onDrop_(std::move(paths));
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace dad
