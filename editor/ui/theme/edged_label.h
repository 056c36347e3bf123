#pragma once
// A label in the chrome's 1 px edges (chrome.h), laid out as Qt lays out a label in a
// frame: the text indented by half an "x", and the label a whole "x" wider for it.

#include <QLabel>
#include <QMargins>

#include "editor/ui/theme/chrome.h"

namespace dad {

class EdgedLabel : public QLabel {
 public:
  // room: between the edges and the text, beside the indent.
  EdgedLabel(Chrome chrome, QMargins room, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  int xWidth() const;
};

}  // namespace dad
