/*
 * Turns the export form into a plan of frame ids and output names, then words that plan as a
 * summary line; both steps need the same form, since its format decides which names are filled and
 * which are read.
 */
#include "editor/state/files/sequence_dialog_rules.h"

#include "editor/core/animation/frame_tags.h"

namespace dad {

SequencePlan planSequence(const Document& doc, const SequenceForm& form, const std::string& baseName) {
  SequencePlan plan;
  const FrameTag* tag = nullptr;
  // An id that matches no tag leaves tag null, so the plan then covers all the document's frames
  // and carries no tag name.
  if (form.tagId)
    for (const FrameTagP& t : doc.tags)
      if (t->id == *form.tagId) tag = t.get();
  if (tag) {
    plan.frameIds = tagFrameIds(doc, *tag);
    plan.tagName = tag->name;
  } else {
    for (const FrameP& frame : doc.frames) plan.frameIds.push_back(frame->id);
  }
  // Without frames no names are made, and sequenceSummary reports the empty plan before it reads
  // any.
  if (plan.frameIds.empty()) return plan;
  if (form.format == "gif") {
    plan.gifName = gifFileName(baseName, plan.tagName);
  } else {
    plan.pngNames = sequenceFileNames(doc, {plan.frameIds, baseName, plan.tagName});
  }
  return plan;
}

std::string fileRangeText(std::string_view key, const std::vector<std::string>& names, const WindowText& text) {
  if (names.empty()) return {};
  return text(key, {names.front(), names.back(), std::to_string(names.size())});
}

std::string sequenceSummary(const SequencePlan& plan, const SequenceForm& form, const WindowText& text) {
  if (plan.empty()) return text("dialog.spriteSheet.empty", {});
  if (form.format == "gif")
    return text("dialog.sequence.resultGif", {plan.gifName, std::to_string(plan.frameIds.size())});
  std::vector<std::string> names;
  for (const SequenceFileName& name : plan.pngNames) names.push_back(name.filename);
  return fileRangeText("dialog.sequence.resultPng", names, text);
}

}  // namespace dad
