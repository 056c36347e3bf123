#pragma once
// The way back out of an entered part, shown above the tool options while inside one:
// the document's title, then each level's part name, the last one (where the user is)
// plain text and every other a button that leaves the levels inside it; at the end
// the hint that Escape leaves.

#include <functional>
#include <vector>

#include <QWidget>

#include "editor/state/parts/part_navigation.h"

class QHBoxLayout;

namespace dad {

class PartBreadcrumbs : public QWidget {
 public:
  explicit PartBreadcrumbs(QWidget* parent = nullptr);

  // Hidden while the list holds the document alone.
  void setCrumbs(const std::vector<PartCrumb>& crumbs, const QString& hint, const QString& listName);

  std::function<void(std::size_t level)> onLeave;

 private:
  QHBoxLayout* row_ = nullptr;
};

}  // namespace dad
