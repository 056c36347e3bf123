/*
 * Registers the English names of the commands under the keymap.cmd prefix, all of them fixed
 * texts.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addKeymapStrings(TableBuilder& t) {
  t.text("keymap.cmd.appSettings", "Open settings");
  t.text("keymap.cmd.deleteSelection", "Delete selection");
  t.text("keymap.cmd.swapColors", "Swap foreground and background");
  // One label covers three targets, so it has to stay true for selection, group and merging down
  // alike.
  t.text("keymap.cmd.mergeLayers", "Merge layers (selection / group / down)");
  t.text("keymap.cmd.screenEyedropper", "Screen eyedropper (pick any on-screen color with the OS loupe)");
  // Level n stands for 100 × 2^(n−1) percent, so level 4 is 100 × 8 = 800%. A changed zoom step
  // needs its label changed too.
  t.text("keymap.cmd.zoomLevel1", "Zoom 100%");
  t.text("keymap.cmd.zoomLevel2", "Zoom 200%");
  t.text("keymap.cmd.zoomLevel3", "Zoom 400%");
  t.text("keymap.cmd.zoomLevel4", "Zoom 800%");
  t.text("keymap.cmd.zoomLevel5", "Zoom 1600%");
  t.text("keymap.cmd.zoomLevel6", "Zoom 3200%");
  t.text("keymap.cmd.prevFrame", "Previous frame");
  t.text("keymap.cmd.nextFrame", "Next frame");
  t.text("keymap.cmd.firstFrame", "First frame");
  t.text("keymap.cmd.lastFrame", "Last frame");
  t.text("keymap.cmd.togglePlay", "Play / stop");
}

}  // namespace dad::strings::en
