#pragma once
// Zoom tool, hand tool, Space-drag panning and the Space-plus-modifier zoom scrub:
// which mode the stage is in, and what a press, the moves and the release ask of the
// host. Points are screen pixels relative to the stage.

#include <functional>
#include <optional>
#include <string>

namespace dad {

enum class NavMode { None, Pan, Zoom, Loupe };

NavMode navigationMode(bool spaceZoom, bool spacePan, const std::string& currentTool);

// The cursor of the navigation overlay: "grab", "grabbing", "zoom-in" or "zoom-out".
std::string navigationCursor(NavMode mode, bool panning, bool alt);

// The zoom a loupe drag of (dx, dy) from the press gives, from zoom `startPs`.
int loupeZoom(int startPs, double dx, double dy);

struct NavigationHost {
  std::function<void(double left, double top)> scrollTo;
  std::function<void(double x, double y, bool zoomOut)> onZoomStep;
  std::function<void(double x0, double y0, double x1, double y1)> onZoomMarquee;
  std::function<void(double x, double y, int zoom)> onZoomScrub;
};

struct MarqueeRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const MarqueeRect&, const MarqueeRect&) = default;
};

// Moves beyond this distance from the press turn a zoom click into a marquee and a
// loupe press into a scrub.
inline constexpr double kNavDragSlop = 4;

class NavigationGesture {
 public:
  void pressPrimary(NavMode mode, double x, double y, double scrollLeft, double scrollTop,
                    int zoom);
  // A right press cancels a pending drag.
  void pressSecondary() { cancel(); }
  void move(NavMode mode, double x, double y, const NavigationHost& host);
  void release(NavMode mode, double x, double y, bool alt, const NavigationHost& host);
  void cancel();
  // Escape during a drag cancels it; true when the key is consumed.
  bool escape();

  bool pending() const { return drag_.has_value(); }
  bool panning() const { return panning_; }
  std::optional<MarqueeRect> marquee() const;

 private:
  struct Drag {
    double startX = 0;
    double startY = 0;
    double panLeft = 0;
    double panTop = 0;
    bool marquee = false;
    bool scrub = false;
    int startPs = 1;
    double x = 0;  // the pointer now
    double y = 0;
  };
  std::optional<Drag> drag_;
  bool panning_ = false;
};

}  // namespace dad
