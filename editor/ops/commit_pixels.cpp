/*
 * Covers both ends of a pixel edit: resolveDrawTarget turns ids into a layer and frame or the
 * first refusal, and commitPixels diffs a finished buffer against the cel and applies the delta.
 * Tween spans that read the edited image are re-derived while the commands are still being
 * collected, so the new pixels are passed along as an override: the document holds the old ones
 * until context.apply runs. tweenFollowUps serves callers whose pixels are already in the
 * document, so it reads them from there and returns the commands unapplied.
 */
#include "editor/core/values/result.h"
#include "editor/ops/commit_pixels.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"
#include "editor/core/animation/tween_span.h"

namespace dad {

Result<DrawTarget> resolveDrawTarget(const Document& doc, const OpJson* layerId,
                                     const OpJson* frameId) {
  LayerP layer;
  if (layerId && layerId->is_string()) layer = findLayer(doc, layerId->get_ref<const std::string&>());
  if (!layer) return fail("unknown layer: " + jsPlainText(layerId));

  FrameP frame;
  const bool frameGiven = frameId && !frameId->is_null();
  if (!frameGiven) {
    if (!doc.frames.empty()) frame = doc.frames.front();
  } else if (frameId->is_string()) {
    frame = findFrame(doc, frameId->get_ref<const std::string&>());
  }
  if (!frame) return fail("unknown frame: " + jsPlainText(frameGiven ? frameId : nullptr));

  if (layer->locked) return fail("layer is locked: " + layer->name);
  if (isEffectivelyLocked(doc, *layer)) return fail("layer is locked by a parent group: " + layer->name);
  if (auto reason = celLockReason(doc, layer->id, frame->id)) return fail(*reason);
  return DrawTarget{layer, frame->id};
}

int commitPixels(OpContext& context, const Cel& cel, Pixels next) {
  Document& doc = context.doc();
  static const Pixels kNone;
  const Pixels& current = cel.pixels ? *cel.pixels : kNone;

  LayerP layer = findLayer(doc, cel.layerId);
  if (layer && layer->alphaLocked) {
    for (std::size_t k = 0; k < next.size(); ++k) {
      // Pixels past the end of the old buffer count as transparent. Was 0, next 7 gives 0; was 5,
      // next 0 gives 5 back; was 5, next 7 gives 7.
      const std::uint8_t was = k < current.size() ? current[k] : 0;
      if (was == 0) next[k] = 0;
      else if (next[k] == 0) next[k] = was;
    }
  }

  // Has to come before `next` is moved into `edited` below.
  auto diff = diffPixels(cel.layerId, cel.frameId, current, next);
  if (!diff) return 0;
  const int count = diff->count;

  std::vector<Command> commands;
  commands.push_back(std::move(diff->cmd));
  if (!doc.tweens.empty()) {
    auto edited = std::make_shared<Pixels>(std::move(next));
    const ImageOverride override{cel.imageId, edited};
    for (const auto& span : doc.tweens) {
      if (!span || !tweenSourceImageIds(doc, *span).count(cel.imageId)) continue;
      CelP first = getCel(doc, span->layerId, span->fromFrameId);
      // When the span starts on the edited image, its base is the new buffer, since
      // tweenBasePixels would read the document, which is not changed yet.
      const Pixels base =
          first && first->imageId == cel.imageId ? *edited : tweenBasePixels(doc, *span);
      auto derived = rederiveTweenSpan(doc, *span, base, nullptr, nullptr, &override);
      if (derived)
        for (auto& c : *derived) commands.push_back(std::move(c));
    }
  }

  if (commands.size() == 1) context.apply(std::move(commands.front()));
  else context.apply(compositeCommand(std::move(commands), "pixelDelta+tween"));
  return count;
}

std::vector<Command> tweenFollowUps(const Document& doc, const std::string& layerId,
                                    const std::string& frameId) {
  std::vector<Command> out;
  if (doc.tweens.empty()) return out;
  CelP cel = getCel(doc, layerId, frameId);
  if (!cel) return out;
  for (const auto& span : doc.tweens) {
    // Matched by image id, not by cel, so a span on another layer that shares the image is
    // re-derived too.
    if (!span || !tweenSourceImageIds(doc, *span).count(cel->imageId)) continue;
    auto derived = rederiveTweenSpan(doc, *span, tweenBasePixels(doc, *span));
    if (derived)
      for (auto& c : *derived) out.push_back(std::move(c));
  }
  return out;
}

}  // namespace dad
