/*
 * Adds the aria labels and hover hints of the side panel and timeline resize handles; only the
 * timeline's hint offers a double-click reset.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addAppStrings(TableBuilder& t) {
  t.text("app.panelResizeAria", "Resize the side panel");
  t.text("app.panelResizeHint", "Drag to resize the panel");
  t.text("app.timelineResizeAria", "Resize the timeline");
  t.text("app.timelineResizeHint", "Drag to resize the timeline · double-click to reset");
}

}  // namespace dad::strings::en
