// The PSD layer tree turned into import entries: pixels placed on the canvas with
// masks applied, masked groups flattened, per-frame visibility and offsets, and
// sibling layers that never show together folded into one.

#include <algorithm>
#include <map>

#include "editor/core/model/labels.h"
#include "editor/core/values/js_value.h"
#include "editor/formats/import/rgba_image_ops.h"
#include "editor/formats/psd/psd_import.h"

namespace dad {
namespace {

std::size_t canvasBytes(PsdCanvas c) { return static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) * 4; }

bool isGroup(const PsdLayerRecord& layer) { return layer.children.has_value(); }

void reportBlend(const PsdLayerRecord& layer, ImportReport& report) {
  const std::string mode = layer.blendMode.value_or("normal");
  if (mode != "normal" && mode != "pass through") {
    report.push_back({.kind = "normalizedBlend", .name = layer.name, .blendMode = mode});
  }
}

std::string nameOf(const PsdLayerRecord& layer) { return layer.name.empty() ? "Layer" : layer.name; }

ImportNode entryFor(const PsdLayerRecord& layer) {
  ImportNode node;
  node.name = nameOf(layer);
  node.visible = !layer.hidden;
  node.opacity = layer.opacity.value_or(1);
  node.label = psdLabel(layer);
  node.clipped = layer.clipping.value_or(false);
  return node;
}

RgbaBuffer share(Pixels rgba) { return std::make_shared<const Pixels>(std::move(rgba)); }

// The layer's pixels with its mask applied, or none.
std::optional<Pixels> maskedRgba(PsdCanvas canvas, const PsdLayerRecord& layer) {
  std::optional<Pixels> rgba = psdLayerRgba(canvas, layer);
  if (rgba) applyPsdMask(canvas, layer, *rgba);
  return rgba;
}

std::optional<Pixels> flattenedGroupRgba(PsdCanvas canvas, const PsdLayerRecord& group, ImportReport& report) {
  std::optional<Pixels> flat = flattenPsdGroup(canvas, group, report);
  if (flat) applyPsdMask(canvas, group, *flat);
  return flat;
}

void addFlattenReports(const PsdLayerRecord& group, ImportReport& report, bool clippingFirst) {
  const ImportReportItem flattened{.kind = "flattenedGroup", .name = nameOf(group),
                                   .childCount = static_cast<int>(group.children->size())};
  const bool clipped = group.clipping.value_or(false);
  if (clipped && clippingFirst) report.push_back({.kind = "clippingIgnored", .name = nameOf(group)});
  report.push_back(flattened);
  if (clipped && !clippingFirst) report.push_back({.kind = "clippingIgnored", .name = nameOf(group)});
}

// ---- static ----------------------------------------------------------------------------

void staticWalk(PsdCanvas canvas, const std::vector<PsdLayerRecord>& layers, std::vector<ImportNode>& out,
                ImportReport& report) {
  for (const PsdLayerRecord& layer : layers) {
    reportBlend(layer, report);
    if (isGroup(layer) && layer.mask) {
      addFlattenReports(layer, report, false);
      std::optional<Pixels> flat = flattenedGroupRgba(canvas, layer, report);
      if (!flat) continue;
      ImportNode node = entryFor(layer);
      node.clipped = false;
      node.rgba = share(std::move(*flat));
      out.push_back(std::move(node));
    } else if (isGroup(layer)) {
      ImportNode node = entryFor(layer);
      node.group = true;
      node.collapsed = !layer.opened.value_or(true);
      staticWalk(canvas, *layer.children, node.children, report);
      out.push_back(std::move(node));
    } else if (std::optional<Pixels> rgba = maskedRgba(canvas, layer)) {
      ImportNode node = entryFor(layer);
      node.rgba = share(std::move(*rgba));
      out.push_back(std::move(node));
    } else {
      report.push_back({.kind = "skippedLayer", .name = nameOf(layer)});
    }
  }
}

// ---- animated ------------------------------------------------------------------------

using Visibility = std::vector<bool>;

bool anyOf(const Visibility& v) { return std::find(v.begin(), v.end(), true) != v.end(); }

struct AnimatedWalk {
  PsdCanvas canvas;
  const std::vector<std::uint32_t>& ids;
  ImportReport& report;

  // The layer's own per-frame state, each frame hidden where an ancestor is.
  std::vector<PsdFrameState> statesUnder(const PsdLayerRecord& layer, const Visibility& parent) {
    std::vector<PsdFrameState> states = psdLayerFrameStates(layer, ids, report);
    for (std::size_t f = 0; f < states.size(); ++f) states[f].visible = states[f].visible && parent[f];
    return states;
  }

  static Visibility visibilityOf(const std::vector<PsdFrameState>& states) {
    Visibility v;
    for (const PsdFrameState& s : states) v.push_back(s.visible);
    return v;
  }

  void walk(const std::vector<PsdLayerRecord>& layers, const Visibility& parent, std::vector<ImportNode>& out) {
    for (const PsdLayerRecord& layer : layers) {
      reportBlend(layer, report);
      const std::vector<PsdFrameState> states = statesUnder(layer, parent);
      const Visibility shown = visibilityOf(states);
      if (isGroup(layer) && layer.mask) {
        addFlattenReports(layer, report, true);
        maskedGroup(layer, shown, out);
      } else if (isGroup(layer)) {
        ImportNode node = entryFor(layer);
        node.group = true;
        node.visible = anyOf(shown);
        node.collapsed = !layer.opened.value_or(true);
        walk(*layer.children, shown, node.children);
        out.push_back(std::move(node));
      } else {
        image(layer, states, out);
      }
    }
  }

  void maskedGroup(const PsdLayerRecord& layer, const Visibility& shown, std::vector<ImportNode>& out) {
    std::optional<Pixels> flat = flattenedGroupRgba(canvas, layer, report);
    if (!flat) return;
    ImportNode node = entryFor(layer);
    node.clipped = false;
    node.visible = anyOf(shown);
    node.rgba = share(std::move(*flat));
    std::vector<RgbaBuffer> frames;
    for (bool on : shown) frames.push_back(on ? node.rgba : nullptr);
    node.rgbaFrames = std::move(frames);
    out.push_back(std::move(node));
  }

  void image(const PsdLayerRecord& layer, const std::vector<PsdFrameState>& states, std::vector<ImportNode>& out) {
    std::optional<Pixels> rgba = maskedRgba(canvas, layer);
    if (!rgba) {
      report.push_back({.kind = "skippedLayer", .name = nameOf(layer)});
      return;
    }
    ImportNode node = entryFor(layer);
    node.visible = true;
    node.rgba = share(std::move(*rgba));
    std::map<std::pair<int, int>, RgbaBuffer> shifted;
    std::vector<RgbaBuffer> frames;
    for (const PsdFrameState& s : states) {
      if (!s.visible) {
        frames.push_back(nullptr);
      } else if (!s.offset) {
        frames.push_back(node.rgba);
      } else {
        RgbaBuffer& copy = shifted[{s.offset->x, s.offset->y}];
        if (!copy) copy = share(shiftRgba(*node.rgba, canvas.width, canvas.height, s.offset->x, s.offset->y));
        frames.push_back(copy);
      }
    }
    node.rgbaFrames = std::move(frames);
    out.push_back(std::move(node));
  }
};

// ---- folding ---------------------------------------------------------------------------

bool overlaps(const ImportNode& a, const ImportNode& b) {
  const auto& fa = *a.rgbaFrames;
  const auto& fb = *b.rgbaFrames;
  for (std::size_t f = 0; f < std::min(fa.size(), fb.size()); ++f) {
    if (fa[f] && fb[f]) return true;
  }
  return false;
}

bool joins(const std::vector<ImportNode>& run, const ImportNode& entry) {
  if (run.empty()) return true;
  const ImportNode& first = run.front();
  if (first.opacity != entry.opacity || first.clipped != entry.clipped) return false;
  return std::none_of(run.begin(), run.end(), [&](const ImportNode& member) { return overlaps(member, entry); });
}

ImportNode folded(std::vector<ImportNode>& run, std::size_t frameCount, ImportReport& report) {
  ImportNode out = run.front();
  out.visible = true;
  out.label.reset();
  for (const ImportNode& member : run) {
    if (member.label) {
      out.label = member.label;
      break;
    }
  }
  std::vector<RgbaBuffer> frames(frameCount);
  for (std::size_t f = 0; f < frameCount; ++f) {
    for (const ImportNode& member : run) {
      if (f < member.rgbaFrames->size() && (*member.rgbaFrames)[f]) {
        frames[f] = (*member.rgbaFrames)[f];
        break;
      }
    }
  }
  out.rgbaFrames = std::move(frames);
  report.push_back({.kind = "foldedAnimation", .name = out.name, .layerCount = static_cast<int>(run.size())});
  return out;
}

}  // namespace

std::optional<std::string> psdLabel(const PsdLayerRecord& layer) {
  if (!layer.layerColor) return std::nullopt;
  if (auto color = labelColor(*layer.layerColor)) return std::string(*color);
  return std::nullopt;
}

std::optional<Pixels> psdLayerRgba(PsdCanvas canvas, const PsdLayerRecord& layer) {
  if (!layer.imageData || layer.imageData->width <= 0 || layer.imageData->height <= 0) return std::nullopt;
  const PsdImage& image = *layer.imageData;
  if (image.data.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return std::nullopt;
  }
  Pixels out(canvasBytes(canvas), 0);
  // Positions come from the file: kept wide so that no sum overflows.
  const std::int64_t left = layer.left.value_or(0);
  const std::int64_t top = layer.top.value_or(0);
  const std::int64_t x0 = std::max<std::int64_t>(0, left);
  const std::int64_t x1 = std::min<std::int64_t>(canvas.width, left + image.width);
  const std::int64_t y1 = std::min<std::int64_t>(canvas.height, top + image.height);
  for (std::int64_t y = std::max<std::int64_t>(0, top); y < y1 && x0 < x1; ++y) {
    const auto from = static_cast<std::size_t>(((y - top) * image.width + (x0 - left)) * 4);
    const auto to = static_cast<std::size_t>((y * canvas.width + x0) * 4);
    std::copy_n(image.data.begin() + static_cast<std::ptrdiff_t>(from), static_cast<std::size_t>(x1 - x0) * 4,
                out.begin() + static_cast<std::ptrdiff_t>(to));
  }
  return out;
}

void applyPsdMask(PsdCanvas canvas, const PsdLayerRecord& layer, Pixels& rgba) {
  if (!layer.mask || layer.mask->disabled) return;
  const PsdLayerMask& mask = *layer.mask;
  const bool hasImage = mask.image.size() == static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height);
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      std::uint8_t& alpha = rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width) +
                                  static_cast<std::size_t>(x)) * 4 + 3];
      if (alpha == 0) continue;
      const std::int64_t mx = std::int64_t{x} - mask.left;
      const std::int64_t my = std::int64_t{y} - mask.top;
      const bool inside = mx >= 0 && my >= 0 && mx < mask.width && my < mask.height;
      const std::uint8_t value =
          inside && hasImage ? mask.image[static_cast<std::size_t>(my * mask.width + mx)]
                             : mask.defaultColor;
      alpha = static_cast<std::uint8_t>(jsRound(alpha * value / 255.0));
    }
  }
}

std::optional<Pixels> flattenPsdGroup(PsdCanvas canvas, const PsdLayerRecord& group, ImportReport& report) {
  std::optional<Pixels> out;
  for (const PsdLayerRecord& child : *group.children) {
    if (child.hidden) continue;
    reportBlend(child, report);
    std::optional<Pixels> drawn;
    if (isGroup(child)) {
      drawn = flattenedGroupRgba(canvas, child, report);
    } else {
      drawn = maskedRgba(canvas, child);
      if (!drawn) report.push_back({.kind = "skippedLayer", .name = nameOf(child)});
    }
    if (!drawn) continue;
    if (!out) out = Pixels(canvasBytes(canvas), 0);
    compositeOver(*out, *drawn);
  }
  return out;
}

Pixels shiftRgba(const Pixels& rgba, int width, int height, int dx, int dy) {
  Pixels out(rgba.size(), 0);
  const auto at = [width](std::int64_t x, std::int64_t y) { return static_cast<std::ptrdiff_t>((y * width + x) * 4); };
  // Only the columns and rows that land on the canvas.
  const std::int64_t x0 = std::max<std::int64_t>(0, -std::int64_t{dx});
  const std::int64_t x1 = std::min<std::int64_t>(width, std::int64_t{width} - dx);
  const std::int64_t y0 = std::max<std::int64_t>(0, -std::int64_t{dy});
  const std::int64_t y1 = std::min<std::int64_t>(height, std::int64_t{height} - dy);
  for (std::int64_t y = y0; y < y1 && x0 < x1; ++y) {
    std::copy_n(rgba.begin() + at(x0, y), static_cast<std::size_t>(x1 - x0) * 4, out.begin() + at(x0 + dx, y + dy));
  }
  return out;
}

PsdEntries psdStaticLayers(const PsdFile& psd) {
  PsdEntries out;
  staticWalk({psd.width, psd.height}, psd.children, out.layers, out.report);
  return out;
}

PsdEntries psdAnimatedLayers(const PsdFile& psd, const std::vector<std::uint32_t>& frameIds) {
  PsdEntries out;
  AnimatedWalk walk{{psd.width, psd.height}, frameIds, out.report};
  walk.walk(psd.children, Visibility(frameIds.size(), true), out.layers);
  return out;
}

std::optional<PsdFrames> psdAnimationFrames(const PsdFile& psd) {
  if (!psd.animations) return std::nullopt;
  const PsdAnimations& a = *psd.animations;
  std::vector<std::uint32_t> order;
  if (!a.animations.empty() && !a.animations.front().empty()) {
    order = a.animations.front();
  } else {
    for (const PsdAnimationFrameInfo& f : a.frames) order.push_back(f.id);
  }
  PsdFrames out;
  for (std::uint32_t id : order) {
    auto it = std::find_if(a.frames.begin(), a.frames.end(), [&](const PsdAnimationFrameInfo& f) { return f.id == id; });
    if (it == a.frames.end()) continue;
    out.ids.push_back(id);
    out.durationsMs.push_back(jsRound(it->delaySeconds.value_or(0.1) * 1000));
  }
  if (out.ids.size() < 2) return std::nullopt;
  return out;
}

std::vector<PsdFrameState> psdLayerFrameStates(const PsdLayerRecord& layer, const std::vector<std::uint32_t>& frameIds,
                                               ImportReport& report) {
  std::vector<PsdFrameState> states(frameIds.size(), PsdFrameState{!layer.hidden, std::nullopt});
  if (!layer.animationFrames) return states;
  bool visible = !layer.hidden;
  std::optional<PsdOffset> offset;
  bool opacityReported = false;
  for (const PsdAnimationFrame& entry : *layer.animationFrames) {
    if (entry.hasEnable) visible = entry.enable;
    if (entry.offset) offset = entry.offset->x == 0 && entry.offset->y == 0 ? std::nullopt : entry.offset;
    if (entry.opacity && *entry.opacity < 1 && !opacityReported) {
      report.push_back({.kind = "frameOpacityDropped", .name = nameOf(layer)});
      opacityReported = true;
    }
    for (std::uint32_t id : entry.frames) {
      for (std::size_t f = 0; f < frameIds.size(); ++f) {
        if (frameIds[f] == id) states[f] = {visible, offset};
      }
    }
  }
  return states;
}

std::vector<ImportNode> foldExclusiveLayers(std::vector<ImportNode> entries, std::size_t frameCount,
                                            ImportReport& report) {
  std::vector<ImportNode> out;
  std::vector<ImportNode> run;
  const auto endRun = [&] {
    if (run.size() == 1) out.push_back(std::move(run.front()));
    if (run.size() > 1) out.push_back(folded(run, frameCount, report));
    run.clear();
  };
  for (ImportNode& entry : entries) {
    if (entry.group) entry.children = foldExclusiveLayers(std::move(entry.children), frameCount, report);
    if (!entry.rgbaFrames) {
      endRun();
      out.push_back(std::move(entry));
      continue;
    }
    if (!joins(run, entry)) endRun();
    run.push_back(std::move(entry));
  }
  endRun();
  return out;
}

}  // namespace dad
