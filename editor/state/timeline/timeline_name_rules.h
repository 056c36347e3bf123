#pragma once
// The timeline's layer-name column without a window: where each control of a row lies,
// what the opacity badge's drag sets, and where its popover opens.

#include <optional>
#include <vector>

namespace dad {

enum class NameSpot { ClipMark, Visibility, Lock, Collapse, PartMark, Name, AlphaMark, Outline, Opacity };

struct NameSpotBox {
  NameSpot spot;
  int left = 0;  // from the row's left edge
  int width = 0;
  friend bool operator==(const NameSpotBox&, const NameSpotBox&) = default;
};

struct NameRowShape {
  int depth = 0;
  bool clipped = false;
  bool group = false;
  bool placement = false;
  bool alphaLocked = false;           // shown on image layers only
  std::optional<int> opacityPercent;  // image layers below 100 %
  std::optional<int> outlineWidth;
};

// Left to right: the clip mark in the clipped indent, the eye, the lock, the group's
// arrow or the part mark, the name, then from the right edge the opacity and outline
// badges and the alpha-lock mark.
std::vector<NameSpotBox> nameRowSpots(const NameRowShape& row, int columnWidth);
std::optional<NameSpot> nameSpotAt(const std::vector<NameSpotBox>& spots, int x);
const NameSpotBox* findSpot(const std::vector<NameSpotBox>& spots, NameSpot spot);

// A horizontal drag on the opacity badge counts from this many pixels on.
inline constexpr int kOpacityDragStart = 3;
// 1 % a pixel from the opacity the drag started at.
double draggedOpacity(double start, int dx);

inline constexpr int kOpacityPopoverWidth = 168;
struct PopoverSpot {
  int x = 0;
  int y = 0;
  friend bool operator==(const PopoverSpot&, const PopoverSpot&) = default;
};
// At the pointer, kept off the window's right edge; above it near the bottom.
PopoverSpot opacityPopoverAt(int pointerX, int pointerY, int windowWidth, int windowHeight);

inline constexpr int kOpacityPresets[] = {25, 50, 75, 100};

}  // namespace dad
