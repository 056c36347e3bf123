#pragma once
// Files dragged from the desktop onto the window: the frame accepts drags that carry
// local files, marks itself while they are over it and hands the dropped paths on.

#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

class QMimeData;
class QWidget;

namespace dad {

// The local files a drag carries, in order.
std::vector<std::string> droppedLocalPaths(const QMimeData* mime);

class FileDropFilter : public QObject {
  Q_OBJECT

 public:
  // Watches `target`, which takes drops from now on.
  FileDropFilter(QWidget* target, std::function<void(std::vector<std::string>)> onDrop,
                 std::function<void(bool dragging)> onDragging = {});
  bool dragging() const { return dragging_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setDragging(bool on);

  QPointer<QWidget> target_;
  std::function<void(std::vector<std::string>)> onDrop_;
  std::function<void(bool)> onDragging_;
  bool dragging_ = false;
};

}  // namespace dad
