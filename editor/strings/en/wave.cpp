/*
 * Adds the English texts for the wave effect: direction, size, length and speed of the sway, and
 * the edge that can be pinned. The ranges in the hints are written out, not passed in.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addWaveStrings(TableBuilder& t) {
  t.text("wave.axisX", "Horizontal");
  // Axes are named for the direction in which pixels move: X shifts whole rows sideways, Y shifts
  // whole columns up and down.
  t.text("wave.axisXHint", "Sway sideways (rows shift left and right)");
  t.text("wave.axisY", "Vertical");
  t.text("wave.axisYHint", "Bob up and down (columns shift up and down)");
  t.text("wave.amplitude", "Amplitude");
  t.text("wave.amplitudeHint", "How far the pixels move (1–64 px)");
  t.text("wave.amplitudeDown", "Smaller amplitude");
  t.text("wave.amplitudeUp", "Larger amplitude");
  t.text("wave.wavelength", "Wavelength");
  t.text("wave.wavelengthHint", "Length of one wave (2–512 px)");
  t.text("wave.wavelengthDown", "Shorter wavelength");
  t.text("wave.wavelengthUp", "Longer wavelength");
  t.text("wave.cycles", "Cycles");
  // Whole waves per loop let the last frame lead back into the first without a jump.
  t.text("wave.cyclesHint", "Waves that pass in one loop (1–8)");
  t.text("wave.cyclesDown", "Fewer cycles");
  t.text("wave.cyclesUp", "More cycles");
  t.text("wave.anchorLabel", "Pin");
  t.text("wave.anchorNone", "None");
  t.text("wave.anchorNoneHint", "Nothing is pinned — the whole image sways");
  t.text("wave.anchorHint", "Keep this edge still; the sway grows away from it");
  t.text("wave.anchorTop", "Top");
  t.text("wave.anchorBottom", "Bottom");
  t.text("wave.anchorLeft", "Left");
  t.text("wave.anchorRight", "Right");
}

}  // namespace dad::strings::en
