// The frame tag ops: adding, changing and deleting a tag, and taking one frame out
// of a tag (its end moves in, or an interior frame moves out past the nearer end).

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "editor/core/animation/frame_tags.h"
#include "editor/core/values/result.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/timeline_support.h"
#include "editor/ops/run_parsed.h"

namespace dad::timeline {

namespace {

// The tag and its position in the list, or "unknown tag: {tagId}".
Result<std::pair<FrameTagP, int>> tagParam(const Document& doc,
                                           const OpJson* tagId) {
  // The position is returned along with the tag because the remove command needs both.
  for (std::size_t i = 0; i < doc.tags.size(); ++i)
    if (tagId && tagId->is_string() && doc.tags[i]->id == tagId->get<std::string>())
      return std::make_pair(doc.tags[i], static_cast<int>(i));
  return fail("unknown tag: " + plain(tagId));
}

// The fallback is returned unchecked: "forward" for a new tag, the present direction for an
// existing one.
Result<std::string> directionParam(const OpJson& op, const std::string& fallback) {
  const OpJson* direction = given(op, "direction");
  if (!direction) return fallback;
  if (!direction->is_string() || !isTagDirection(direction->get<std::string>()))
    return fail("unknown direction: " + plain(direction));
  return direction->get<std::string>();
}

}  // namespace

// The checks run in the order name, direction, first frame, last frame, which decides the message
// when several are wrong. The two frames are kept as given, even when the first comes later in the
// document.
Result<AddTagParams> parseAddTag(const Document& doc, const OpJson& op) {
  auto name = TRY(validateTagName(doc, field(op, "name")));
  auto direction = TRY(directionParam(op, "forward"));
  auto from = TRY(frameParam(doc, field(op, "fromFrameId")));
  auto to = TRY(frameParam(doc, field(op, "toFrameId")));
  return AddTagParams{name, from->id, to->id,
                      direction};
}

OpResult executeAddTag(OpContext& ctx, const AddTagParams& params) {
  const Document& doc = ctx.doc();
  auto tag = std::make_shared<FrameTag>();
  tag->id = newId("tag");
  tag->name = params.name;
  tag->fromFrameId = params.fromFrameId;
  tag->toFrameId = params.toFrameId;
  tag->direction = params.direction;
  // Chosen before the tag is added, so it is based on the tags already there.
  tag->color = nextTagColor(doc);
  ctx.apply(addFrameTagCommand(tag));
  return opSuccess(0).with("tagId", tag->id);
}

OpResult runAddTag(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseAddTag, executeAddTag);
}

// Starts from the tag's present state and overwrites only what the op gives, so an op with just a
// tagId and a name leaves the ends and direction alone.
Result<SetTagParams> parseSetTag(const Document& doc, const OpJson& op) {
  auto found = TRY(tagParam(doc, field(op, "tagId")));
  const FrameTag& tag = *found.first;
  SetTagParams params{tag.id, tag.name, tag.fromFrameId, tag.toFrameId, tag.direction};
  if (const OpJson* name = given(op, "name")) {
    params.name = TRY(validateTagName(doc, name, tag.id));
  }
  params.direction = TRY(directionParam(op, tag.direction));
  // Pairs each key with the member it fills, so both ends go through the same check. Either can be
  // given without the other.
  for (auto [key, end] : {std::pair{"fromFrameId", &SetTagParams::fromFrameId},
                          std::pair{"toFrameId", &SetTagParams::toFrameId}}) {
    const OpJson* id = given(op, key);
    if (!id) continue;
    auto frame = TRY(frameParam(doc, id));
    params.*end = frame->id;
  }
  return params;
}

OpResult executeSetTag(OpContext& ctx, const SetTagParams& params) {
  // tagParam reads a JSON value, so the plain id is wrapped to reuse its lookup and message.
  const OpJson id = params.tagId;
  auto found = tagParam(ctx.doc(), &id);
  if (!found) return opError(found.error());
  const FrameTagP tag = (*found).first;
  // Copying the old tag first keeps what the parameters do not carry, such as its color.
  auto after = std::make_shared<FrameTag>(*tag);
  after->name = params.name;
  after->fromFrameId = params.fromFrameId;
  after->toFrameId = params.toFrameId;
  after->direction = params.direction;
  // An op that changes nothing applies no command but still succeeds with the tag's id.
  if (!(*after == *tag)) ctx.apply(updateFrameTagCommand(tag->id, tag, after));
  return opSuccess(0).with("tagId", tag->id);
}

OpResult runSetTag(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseSetTag, executeSetTag);
}

OpResult executeDeleteTag(OpContext& ctx, const std::string& tagId) {
  const OpJson id = tagId;
  auto found = tagParam(ctx.doc(), &id);
  if (!found) return opError(found.error());
  auto [tag, index] = *found;
  ctx.apply(removeFrameTagCommand(tag, index));
  return opSuccess(0);
}

// There is no parse step for this op: the id is checked here, and executeDeleteTag looks it up
// again because it can also be called with a bare id.
OpResult runDeleteTag(OpContext& ctx, const OpJson& op) {
  auto found = tagParam(ctx.doc(), field(op, "tagId"));
  if (!found) return opError(found.error());
  return executeDeleteTag(ctx, (*found).first->id);
}

Result<RemoveFrameFromTagParams> parseRemoveFrameFromTag(const Document& doc,
                                                        const OpJson& op) {
  auto found = TRY(tagParam(doc, field(op, "tagId")));
  const FrameTagP tag = found.first;
  const OpJson* frameId = field(op, "frameId");
  auto run = tagFrameIds(doc, *tag);
  // A missing or non-text frameId counts as a frame outside the tag and gets the same message.
  auto at = frameId && frameId->is_string()
                ? std::find(run.begin(), run.end(), frameId->get<std::string>())
                : run.end();
  if (at == run.end()) return fail("frame is not in tag " + quotedName(tag->name) + ": " + plain(frameId));
  // Tested after membership, so a frame from elsewhere is reported as not in the tag even when the
  // tag holds a single frame.
  if (run.size() == 1)
    return fail("cannot empty tag " + quotedName(tag->name) + ": delete the tag instead");
  return RemoveFrameFromTagParams{tag->id, *at};
}

// Repeats the parse checks, since it takes bare ids and works from the document as it is now. An
// end frame only changes the tag's ends, while an interior frame has to move in the document,
// because a tag covers an unbroken run.
OpResult executeRemoveFrameFromTag(OpContext& ctx, const RemoveFrameFromTagParams& params) {
  Document& doc = ctx.doc();
  const OpJson tagId = params.tagId;
  auto found = tagParam(doc, &tagId);
  if (!found) return opError(found.error());
  const FrameTagP tag = (*found).first;
  auto run = tagFrameIds(doc, *tag);
  auto at = std::find(run.begin(), run.end(), params.frameId);
  if (at == run.end())
    return opError("frame is not in tag " + quotedName(tag->name) + ": " + params.frameId);
  if (run.size() == 1)
    return opError("cannot empty tag " + quotedName(tag->name) + ": delete the tag instead");
  const std::string id = *at;
  const auto p = static_cast<int>(at - run.begin());
  const int length = static_cast<int>(run.size());

  auto after = std::make_shared<FrameTag>(*tag);
  // No frame moves here: taking D from a tag over B C D just sets the ends to B and C.
  if (p == 0 || p == length - 1) {
    std::vector<std::string> rest = run;
    rest.erase(rest.begin() + p);
    if (rest.empty()) return opError("cannot shrink tag " + quotedName(tag->name));
    after->fromFrameId = rest.front();
    after->toFrameId = rest.back();
    ctx.apply(updateFrameTagCommand(tag->id, tag, after));
    return opSuccess(0);
  }

  // An interior frame leaves past the nearer end (the first end on a tie).
  const int from = frameIndex(doc, id);
  const int first = frameIndex(doc, run.front());
  const int last = frameIndex(doc, run.back());
  // The target is an index into the list without the moved frame. In A B C D E with a tag over B
  // to E, C has p = 1 against 2 and goes to index 1, giving A C B D E. D has 2 against 1 and goes
  // to index 4, giving A B C E D, past the old end.
  const int to = p <= length - 1 - p ? first : last;
  auto order = withBlockMoved(doc.frames, from, 1, to);
  // The tag itself is skipped because the guard would keep the frame in it: in A C B D E its four
  // frames still form one run, so its start would follow to C.
  auto guards = reorderGuards(doc, order, {id}, "removeFrameFromTag", tag->id);
  if (!guards) return opError(guards.error());
  auto steps = std::move(*guards);
  // The ends are the run's outer frames, which did not move, so the tag closes over the remaining
  // frames. An update is needed only when the stored ends differ from these, for example when they
  // are reversed.
  after->fromFrameId = run.front();
  after->toFrameId = run.back();
  if (!(*after == *tag)) steps.push_back(updateFrameTagCommand(tag->id, tag, after));
  // The move comes after the tag updates, and applyStep joins them into one step. With no updates
  // the move is applied alone.
  steps.push_back(moveFrameCommand(from, to));
  applyStep(ctx, "removeFrameFromTag", std::move(steps));
  return opSuccess(0);
}

OpResult runRemoveFrameFromTag(OpContext& ctx, const OpJson& op) {
  return runParsed(ctx, op, parseRemoveFrameFromTag, executeRemoveFrameFromTag);
}

}  // namespace dad::timeline
