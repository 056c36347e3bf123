#pragma once
// The status line: the current notice (its kind as a style property), or the standing
// message while no notice is shown.

#include <optional>
#include <string>

#include <QLabel>

#include "editor/state/frame_notice.h"

namespace dad::ui {

class StatusLine : public QLabel {
  Q_OBJECT
 public:
  explicit StatusLine(QWidget* parent = nullptr);
  void show(const std::optional<NoticeState>& notice, const std::optional<std::string>& standing);
};

}  // namespace dad::ui
