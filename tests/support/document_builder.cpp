/*
 * Builds documents and clips for tests through one set of templates, which work on either type
 * because both expose layers, frames and cels under the same names. The public overloads only pick
 * the container and supply defaults or pixel buffers. Layers, frames and clips are appended in
 * call order, while cels are stored under a key made from their layer and frame ids.
 */
#include "tests/support/document_builder.h"

#include <memory>
#include <utility>

namespace dad::test {

namespace {

// Documents and clips hold their layers, frames and cels alike.
template <class Stack>
LayerP appendLayer(Stack& stack, const std::string& id, const std::string& name, LayerKind kind,
                   std::optional<std::string> parentId) {
  auto layer = std::make_shared<Layer>();
  layer->id = id;
  layer->name = name;
  layer->kind = kind;
  layer->parentId = std::move(parentId);
  // The stack and the caller share this record, so a test can change the returned layer and the
  // document sees it. Neither a repeated id nor an unknown parentId is checked for.
  stack.layers.push_back(layer);
  return layer;
}

template <class Stack>
FrameP appendFrame(Stack& stack, const std::string& id, double durationMs) {
  auto frame = std::make_shared<Frame>(Frame{id, durationMs, std::nullopt});
  stack.frames.push_back(frame);
  return frame;
}

template <class Stack>
CelP setCel(Stack& stack, const std::string& layerId, const std::string& frameId,
            PixelsPtr pixels) {
  CelP cel = newCel(layerId, frameId, std::move(pixels));
  // The key is built from the same two ids the cel carries; the two must agree, since lookups go
  // by key alone.
  stack.cels.set(celKey(layerId, frameId), cel);
  return cel;
}

template <class Stack>
CelP linkTo(Stack& stack, const std::string& layerId, const std::string& fromFrameId,
            const std::string& toFrameId) {
  // The source cel must already exist, because the lookup result is dereferenced at once. Holding
  // the pointer by value keeps that cel alive even when the set below replaces it.
  const CelP from = *stack.cels.find(celKey(layerId, fromFrameId));
  // Both the image id and the buffer pointer are carried over, so no pixels are copied; a fresh
  // image id would make the cels equal but not linked.
  auto cel = std::make_shared<Cel>(Cel{layerId, toFrameId, from->imageId, from->pixels});
  stack.cels.set(celKey(layerId, toFrameId), cel);
  return cel;
}

}  // namespace

Document emptyDocument(int width, int height) {
  Document doc;
  doc.width = width;
  doc.height = height;
  return doc;
}

Clip emptyClip(const std::string& id, const std::string& name, int width, int height) {
  Clip clip;
  clip.id = id;
  clip.name = name;
  clip.width = width;
  clip.height = height;
  return clip;
}

ClipP addClip(Document& doc, const std::string& id, const std::string& name, int width,
              int height) {
  auto clip = std::make_shared<Clip>(emptyClip(id, name, width, height));
  doc.clips.push_back(clip);
  return clip;
}

LayerP addLayer(Document& doc, const std::string& id, const std::string& name, LayerKind kind,
                std::optional<std::string> parentId) {
  return appendLayer(doc, id, name, kind, std::move(parentId));
}
LayerP addLayer(Clip& clip, const std::string& id, const std::string& name, LayerKind kind,
                std::optional<std::string> parentId) {
  return appendLayer(clip, id, name, kind, std::move(parentId));
}

FrameP addFrame(Document& doc, const std::string& id, double durationMs) {
  return appendFrame(doc, id, durationMs);
}
FrameP addFrame(Clip& clip, const std::string& id, double durationMs) {
  return appendFrame(clip, id, durationMs);
}
void addFrames(Document& doc, const std::vector<std::string>& ids) {
  for (const std::string& id : ids) appendFrame(doc, id, 100);
}
void addFrames(Clip& clip, const std::vector<std::string>& ids) {
  for (const std::string& id : ids) appendFrame(clip, id, 100);
}

// Rows are joined with no separator and no record of their width: {".1", "2."} gives 0, 1, 2, 0.
// Rows should therefore all be as wide as the target canvas, and one character can express indices
// 0 to 9 only.
Pixels rowPixels(const std::vector<std::string>& rows) {
  Pixels out;
  for (const std::string& row : rows)
    for (char ch : row) out.push_back(static_cast<std::uint8_t>(ch == '.' ? 0 : ch - '0'));
  return out;
}

// The buffer is moved into a new shared one, and its length is not compared with the canvas size.
CelP putCel(Document& doc, const std::string& layerId, const std::string& frameId,
            Pixels pixels) {
  return setCel(doc, layerId, frameId, std::make_shared<Pixels>(std::move(pixels)));
}
CelP putCel(Clip& clip, const std::string& layerId, const std::string& frameId, Pixels pixels) {
  return setCel(clip, layerId, frameId, std::make_shared<Pixels>(std::move(pixels)));
}
// The size is read at the time of the call, so a later change to the document's width or height
// leaves this buffer as it was.
CelP putBlankCel(Document& doc, const std::string& layerId, const std::string& frameId) {
  return setCel(doc, layerId, frameId, newPixels(doc.width, doc.height));
}
CelP putBlankCel(Clip& clip, const std::string& layerId, const std::string& frameId) {
  return setCel(clip, layerId, frameId, newPixels(clip.width, clip.height));
}

CelP linkCel(Document& doc, const std::string& layerId, const std::string& fromFrameId,
             const std::string& toFrameId) {
  return linkTo(doc, layerId, fromFrameId, toFrameId);
}
CelP linkCel(Clip& clip, const std::string& layerId, const std::string& fromFrameId,
             const std::string& toFrameId) {
  return linkTo(clip, layerId, fromFrameId, toFrameId);
}

}  // namespace dad::test
