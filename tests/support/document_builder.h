#pragma once
// The one way tests build documents and part clips: an empty canvas, then layers,
// frames and cels added by id. Tests read and tweak the records these return; they
// never assemble a document's containers by hand, so a change to how a document holds
// its layers, frames and cels is a change to this file alone.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"

namespace dad::test {

// A canvas with no layers, frames or cels, and the default palette.
Document emptyDocument(int width, int height);
// A part clip of that size with no layers, frames or cels.
Clip emptyClip(const std::string& id, const std::string& name, int width, int height);
// The same, appended to the document's clips.
ClipP addClip(Document& doc, const std::string& id, const std::string& name, int width,
              int height);

// Appended on top (the document's layer list is bottom to top).
LayerP addLayer(Document& doc, const std::string& id, const std::string& name,
                LayerKind kind = LayerKind::Image,
                std::optional<std::string> parentId = std::nullopt);
LayerP addLayer(Clip& clip, const std::string& id, const std::string& name,
                LayerKind kind = LayerKind::Image,
                std::optional<std::string> parentId = std::nullopt);

FrameP addFrame(Document& doc, const std::string& id, double durationMs = 100);
FrameP addFrame(Clip& clip, const std::string& id, double durationMs = 100);
// Frames of 100 ms with these ids, in order.
void addFrames(Document& doc, const std::vector<std::string>& ids);
void addFrames(Clip& clip, const std::vector<std::string>& ids);

// Pixels from text rows, one character a pixel: '.' is 0 and a digit its palette index.
Pixels rowPixels(const std::vector<std::string>& rows);

// A cel holding its own copy of `pixels`, in place of any cel at that layer and frame.
CelP putCel(Document& doc, const std::string& layerId, const std::string& frameId,
            Pixels pixels);
CelP putCel(Clip& clip, const std::string& layerId, const std::string& frameId, Pixels pixels);
// A cel of transparent pixels the size of the canvas.
CelP putBlankCel(Document& doc, const std::string& layerId, const std::string& frameId);
CelP putBlankCel(Clip& clip, const std::string& layerId, const std::string& frameId);
// A cel at `toFrameId` linked to the layer's cel at `fromFrameId`: the same image and
// image id.
CelP linkCel(Document& doc, const std::string& layerId, const std::string& fromFrameId,
             const std::string& toFrameId);
CelP linkCel(Clip& clip, const std::string& layerId, const std::string& fromFrameId,
             const std::string& toFrameId);

}  // namespace dad::test
