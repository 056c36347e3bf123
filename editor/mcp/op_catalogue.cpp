#include "editor/mcp/op_catalogue.h"

namespace dad {

namespace {

// Every entry names the op's keys exactly as the op registry accepts them; a test holds
// the two together.
constexpr std::string_view kCatalogue = R"CATALOG(Op is a JSON object discriminated by "op". frameId always defaults to the FIRST frame; pass it explicitly when animating. Colors are '#rrggbb' (opaque), '#rrggbbaa' (semi-transparent palette color; alpha 01-fe) or 'transparent', and must already exist in the palette (agent default palette policy is 'reject'; pass palette:'add' only if the user asked for new colors). Layers never blend inside the document — a semi-transparent pixel reads back exactly as set; blending happens only when flattening to PNG (GIF quantizes: alpha<0x80 drops to transparent). Use quv_describe first to get layer/frame/deformer ids.

Reading the result: "changed" counts PIXELS written, nothing else — ops that only touch structure or metadata (addFrame, addTag, setFrameDuration, renameLayer, palette CRUD...) succeed with changed:0, so 0 is not a failure. What tells you the op ran is ok:true, and it now means the op ran AS SPECIFIED: a parameter this op does not accept is rejected with an error naming the accepted keys, never silently ignored. So on ok:true you can trust every field you passed took effect, and you do not need to read the document back just to confirm it.

Drawing: every drawing op writes one cel (layerId + frameId) of an image layer; locked layers and tween-derived frames refuse with a reason. palette: 'reject' (agent default) fails on a color not in the palette, 'snap' maps it to the nearest palette color, 'add' appends it (at most 255 opaque colors). Add clipId to any op that takes layerId/frameId to work inside a part (ids are then the part's).
- {op:'drawPixels', layerId, frameId?, pixels:[{x,y,color}], palette?:'add'|'snap'|'reject'}
- {op:'drawShape', layerId, frameId?, shape:'line'|'rect'|'ellipse', x0, y0, x1, y1, filled?, outline?, color, palette?, iso?, symmetry?, dither?, wrap?} — corners are inclusive; outline draws a border of another color around a filled shape; iso draws a 2:1 isometric line.
- {op:'drawPolygon', layerId, frameId?, points:[{x,y}], filled?, color, palette?, dither?, symmetry?, wrap?} — at least 3 points; closed outline or filled interior. Not affected by the agent default palette policy unless you pass palette.
- {op:'drawIsoShape', layerId, frameId?, shape, x, y, size, ratio?, faces?, edges?, chamfer?, color, palette?} — isometric boxes and tiles at a 2:1 pixel ratio; faces gives per-face colors, edges the outline color.
- {op:'drawStroke', layerId, frameId?, points:[{x,y}], brush?, color, erase?, palette?, symmetry?, wrap?} — a freehand stroke through the points with the brush: {kind:'round'|'square', size} | {kind:'custom', w, h, cells, mode?} | {kind:'pattern', brushId, mode?:'colors'|'shape'} (a saved brush from quv_describe.brushes). erase:true clears instead of painting.
- {op:'fill', layerId, frameId?, x, y, color, palette?, mask?, sampleAllLayers?, symmetry?, dither?, wrap?} — flood fill of the 4-connected region of the seed's index; sampleAllLayers bounds it by the composite.
- {op:'drawGradient', layerId, frameId?, shape:'linear', from:{x,y}, to:{x,y}, source, bands?, palette?, mask?} — ordered-dither gradient along a palette ramp or a list of colors (source); bands limits the steps.
- {op:'mirrorHalf', layerId, frameId?, direction, symmetry?} — copies one half of the cel onto the other (direction names the source side).
- {op:'drawText', layerId, frameId?, text, font?, x, y, scale?, color, letterSpacing?, lineHeight?, palette?, mask?} — bitmap-font text, pixel exact; \n breaks lines.
- {op:'clearLayer', layerId, frameId?} — empties one cel.
- {op:'translatePixels', layerId, frameId?, dx, dy, mask?, wrap?} — moves pixels by whole pixels; wrap:true wraps at the canvas edges instead of dropping them.
- {op:'flipPixels', layerId, frameId?, axis:'x'|'y', mask?} — mirrors the cel (or the masked pixels) in place.

Shared optional params on the draw ops listing them: symmetry {axis:'x'|'y'|'both', cx?, cy?} mirrors every pixel written; dither {pattern, color2} mixes a second palette color in an ordered pattern. wrap:true draws across the canvas edges (tile mode).

Pixel-perfect deformation (deterministic, zero anti-aliasing): every deform op remaps existing palette indices, never mints a color.
- {op:'rotateLayer', layerId, frameId?, degrees, mask?, jitter?} — rotation about the cel's content center; multiples of 90 are exact.
- {op:'meshWarpLayer', layerId, frameId?, mesh:{cols, rows, points, xs?, ys?}, mask?, jitter?} — moves the grid points of a cols x rows lattice.
- {op:'bezierMeshWarpLayer', layerId, frameId?, mesh, subdiv?, mask?, jitter?} — a bezier-patch mesh; subdiv sets the sampling density.
- {op:'puppetWarpLayer', layerId, frameId?, pins:[{x,y,tx,ty}], mask?, jitter?} — pins pull the picture; unpinned parts follow rigidly.
- {op:'freeTransformLayer', layerId, frameId?, corners, srcCorners?, mask?, jitter?} — maps a quad (srcCorners, default the content box) onto four corners.
- jitter {amount, seed?} adds a hand-drawn wobble, seeded so it repeats.
- mask on every deform op: {rect:{x,y,w,h}} | {points:[{x,y}]} | {saved:'<selection name or id>'} | {selection:true} (the user's current GUI selection, active document only). Pixels outside the mask stay put.

Layers: {op:'addLayer', name?, kind?, parentId?, clipId?, intoClipId?} | {op:'duplicateLayer', layerId, name?} | {op:'deleteLayer', layerId} | {op:'moveLayer', layerId, to, parentId?} | {op:'setLayerVisible', layerId, visible} | {op:'renameLayer', layerId, name} | {op:'setLayerLocked', layerId, locked} | {op:'setLayerAlphaLocked', layerId, alphaLocked} | {op:'setLayerOpacity', layerId, opacity} | {op:'setLayerClipped', layerId, clipped} | {op:'groupLayers', layerIds, name?} | {op:'ungroupLayers', groupId} | {op:'mergeLayers', layerIds, name?} | {op:'setLayerLabel', layerId, label} | {op:'setLayerCollapsed', groupId, collapsed}
  addLayer adds an empty layer on top (or inside parentId; kind 'group' for a group); intoClipId adds it inside a part; returns layerId. duplicateLayer copies pixels and settings. moveLayer 'to' is the 0-based index among siblings, bottom→top.
  setLayerOpacity 0..1 only affects flattened output. setLayerClipped clips a layer to the one below it. alphaLocked keeps transparent pixels transparent.
  groupLayers wraps siblings in a new group (groupId returned as layerId); ungroupLayers lifts the children out; mergeLayers flattens image layers into one, frame by frame.
  setLayerLabel sets a color label (or null to clear); setLayerCollapsed folds a group in the layer panel.

Terrain (paint cells, get tiles — design-terrain-layer.md 追補): a terrain is a grid of cells over a 2:3 base block of tiles on a layer; it holds no picture until baked.
- {op:'addTerrain', name?, tile, baseLayerId, baseX, baseY, cols, rows} — tile is the tile size in pixels; returns terrainId.
- {op:'paintTerrain', terrainId, cells?:[{x,y}], rect?:{x,y,w,h}, fill?, on?, mode?} — paints in CELL coordinates; on:false erases cells.
- {op:'setTerrain', terrainId, name?, tile?, baseLayerId?, baseX?, baseY?, cols?, rows?}
- {op:'deleteTerrain', terrainId}
- {op:'bakeTerrain', terrainId, frameId?, name?} — writes the autotiled picture into a new image layer.
- {op:'setLayerOutline', layerId, outline} — the automatic outline: {color, width 1..8, ...} or null to remove; redrawn from the layer's pixels on every change.

Deformer library (saved, reusable deformations):
- {op:'saveDeformer', name, params} — params is DeformerParams; returns deformerId.
- {op:'deleteDeformer', deformerId}
- {op:'renameDeformer', deformerId, name}
- {op:'duplicateDeformer', deformerId, name?}
- {op:'applyDeformer', layerId, frameId?, deformerId?, params?, mask?} — applies a saved deformer or inline params.
- {op:'applyDeformerTween', layerId, frameId?, from, to, t, mask?} — applies the blend of two deformers at t in 0..1.

Frames / animation: durations are 10..10000 ms.
- {op:'addFrame', afterFrameId?, durationMs?} — adds an EMPTY frame. To carry the artwork over (the usual want when animating) use duplicateFrame; addFrame takes no copy-from parameter.
- {op:'duplicateFrame', frameId} — copies a frame with its cels right after it; returns frameId.
- {op:'deleteFrame', frameId} — the last frame cannot be deleted.
- {op:'moveFrame', frameId, to} | {op:'moveFrames', frameIds, to} — to is the 0-based target index.
- {op:'copyFrames', frameIds, to} — inserts copies at the index.
- {op:'moveCels', layerId, frameIds, targetLayerId, targetFrameIndex} | {op:'copyCels', layerId, frameIds, targetLayerId, targetFrameIndex}
- {op:'clearCels', layerId, frameIds}
- {op:'setFrameDuration', frameId, durationMs}
- {op:'setFrameLayerOrder', frameId, order} — order is the layer-id stack bottom→top this frame declares (null clears the declaration); it holds until the next frame that declares one.
- {op:'generateInbetweens', layerId, baseFrameId, params, count, mask?} — inserts count frames deforming the base frame's cel step by step toward params.
- {op:'linkCels', layerId, frameIds, sourceFrameId} — the frames share the source's image; editing any edits all.
- {op:'unlinkCels', layerId, frameIds}

Tween spans: pixel-locked inbetweens derived from two key frames.
- {op:'addTweenSpan', layerId, fromFrameId, toFrameId, deformerId?, params?, path?, wave?, easing?} — returns tweenId; the frames between are derived and refuse drawing.
- {op:'setTweenSpan', tweenId, deformerId?, params?, path?, wave?, easing?} — re-poses a span.
- {op:'bakeTweenSpan', tweenId} — turns the derived frames into ordinary drawable cels.

Frame tags: named animation ranges (tags=time).
- {op:'addTag', name, fromFrameId, toFrameId, direction?:'forward'|'reverse'|'pingpong'} — returns tagId.
- {op:'setTag', tagId, name?, fromFrameId?, toFrameId?, direction?}
- {op:'deleteTag', tagId}
- {op:'removeFrameFromTag', tagId, frameId}
After creating an animation (addFrame×N + drawing), declare it with addTag so humans and engines can target it by name.

Palette: index 0 is transparent and fixed; at most 255 opaque colors.
- {op:'setPaletteColor', index, color} — recolors every pixel using that index.
- {op:'addPaletteColor', color} — returns index.
- {op:'removePaletteColor', index, onUsed?} — a used color is refused unless onUsed says what to do with its pixels.
- {op:'movePaletteColor', from, to} — pixels keep their colors.
- {op:'importPalette', colors, names?} — replaces the palette.
- {op:'setPaletteColorName', index, name} — names a slot (null clears); quv_describe.paletteNames.
- {op:'placePaletteColor', index, cell} — the slot's cell in the palette grid.
- {op:'sortPaletteColors', indices?, by}
- {op:'setPaletteGridCols', cols} | {op:'setPaletteGridRows', rows} — 1–64 columns, 1–256 rows.

Palette variants: a variant is an alternate color set over the same indices (team colors, night palette). The pixels never change; exports and the GUI show the active variant.
- {op:'addVariant', name, from?} — returns variantId.
- {op:'setVariant', variantId, name?, order?}
- {op:'deleteVariant', variantId}
- {op:'setVariantColor', variantId, index, color}
- {op:'shiftVariantColors', variantId, target, dh?, ds?, dl?} — shifts hue/saturation/lightness of the target indices.

Palette ramps: named ordered color runs (ramps=color).
- {op:'addRamp', name, indices} — returns rampId.
- {op:'setRamp', rampId, name?, indices?}
- {op:'deleteRamp', rampId}
- {op:'setRampCycle', rampId, cycle} — color cycling of the ramp (null to stop).
- {op:'shadePixels', layerId, frameId?, points?, mask?, ramp, step} — moves each pixel along the ramp by step ("1段暗く" = step:-1); pixels not on the ramp stay.

Slices: named export regions (slices=space).
- {op:'addSlice', name, x, y, w, h, export?} — export:false marks a data region (hitbox); returns sliceId.
- {op:'setSlice', sliceId, name?, x?, y?, w?, h?, export?}
- {op:'deleteSlice', sliceId}

Saved selections: named shapes; aim masked ops with mask:{saved:name}.
- {op:'saveSelection', name, mask} — returns selectionId.
- {op:'renameSelection', selectionId, name}
- {op:'deleteSelection', selectionId}

Document type
- {op:'setDocMeta', meta:{perspective?, baseSize?, role?}} — declares what the artwork is; null clears a field.
- {op:'setTileMode', tile} — 'x'|'y'|'both' or null.
- {op:'resizeCanvas', width, height, offsetX?, offsetY?} — crops or extends every cel (canvas at most 200 pixels a side).
- {op:'scaleDocument', factor} — nearest-neighbor scale of the whole document.

Parts and placements: a part (clip) is a reusable mini-animation shown by placement layers (quv_describe.clips).
- {op:'makeClip', layerIds, fromFrameId?, toFrameId?, name?} — moves the layers into a new part and places it; returns clipId.
- {op:'setPlacement', layerId, fromFrameId?, toFrameId?, phase?, repeat?, x?, y?, path?, easing?} — where and when a placement layer shows its part.
- {op:'detachClip', layerId, name?} — gives the placement its own copy of the part.
- {op:'bakePlacement', layerId} — turns the placement into plain image layers.
- {op:'resizeClip', clipId, width, height, offsetX?, offsetY?} — resizes the part's paper.
- {op:'renameClip', clipId, name}
  addLayer with kind:'clip' adds a placement layer (of clipId); duplicateLayer on a placement duplicates the placement, sharing the part. Part nesting has no depth limit, but quv_describe warns deeper than 8 levels.

DeformerParams: {kind:'rotate', degrees} | {kind:'mesh', cols, rows, points, xs?, ys?} | {kind:'bezierMesh', mesh, subdiv?} | {kind:'puppet', pins} | {kind:'freeTransform', corners}, each with optional jitter (see the deform ops))CATALOG";

}  // namespace

std::string_view opCatalogueText() { return kCatalogue; }

}  // namespace dad
