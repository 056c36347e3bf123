/*
 * Keeps the agents' op reference as one compile-time string and hands it out as a view through
 * opCatalogueText. The literal is raw, so line breaks, quotes and backslashes reach the agent as
 * typed: the \n in the drawText entry arrives as a backslash and an n, and a comment put between
 * the delimiters would become part of the text. Some promises in the text are kept by
 * op_rewrites.cpp: the 'reject' palette default, its exception for drawPolygon, the
 * {selection:true} mask and the pattern brush. A change to one of these on either side needs the
 * same change on the other.
 */
#include "editor/mcp/op_catalogue.h"

namespace dad {

namespace {

// Every entry names the op's keys exactly as the op registry accepts them; a test holds
// the two together.
constexpr std::string_view kCatalogue = R"CATALOG(Op is a JSON object discriminated by "op". frameId always defaults to the FIRST frame; pass it explicitly when animating. Colors are '#rrggbb' (opaque), '#rrggbbaa' (semi-transparent palette color; alpha 01-fe) or 'transparent', and must already exist in the palette (agent default palette policy is 'reject'; pass palette:'add' only if the user asked for new colors). Layers never blend inside the document — a semi-transparent pixel reads back exactly as set; blending happens only when flattening to PNG (GIF quantizes: alpha<0x80 drops to transparent). Use quv_describe first to get layer/frame/deformer ids.

Reading the result: "changed" counts PIXELS written, nothing else — ops that only touch structure or metadata (addFrame, addTag, setFrameDuration, renameLayer, palette CRUD...) succeed with changed:0, so 0 is not a failure. What tells you the op ran is ok:true, and it now means the op ran AS SPECIFIED: a parameter this op does not accept is rejected with an error naming the accepted keys, never silently ignored. So on ok:true you can trust every field you passed took effect, and you do not need to read the document back just to confirm it.

Drawing: every drawing op writes one cel (layerId + frameId) of an image layer; locked layers and tween-derived frames refuse with a reason. palette: 'reject' (agent default) fails on a color not in the palette, 'snap' maps it to the nearest palette color, 'add' appends it (at most 255 opaque colors, then "palette is full"). Coordinates are integers in canvas pixels; pixels off the canvas are dropped. Add clipId to an op that takes layerId/frameId to work inside a part (ids are then the part's).
- {op:'drawPixels', layerId, frameId?, pixels:[{x,y,color}], palette?:'add'|'snap'|'reject'}
- {op:'drawShape', layerId, frameId?, shape:'line'|'rect'|'ellipse', x0, y0, x1, y1, filled?, outline?, color, palette?, iso?, symmetry?, dither?, wrap?} — corners inclusive. outline:'<color>' borders a filled rect/ellipse (filled:true) in a second color; for a plain outline pass color without filled. dither needs filled:true. iso (line only) is a non-empty list of positive run lengths, e.g. [2,1] for a 2:1 isometric line.
- {op:'drawPolygon', layerId, frameId?, points:[{x,y}], filled?, color, palette?, dither?, symmetry?, wrap?} — closed outline, or filled interior. The agent default palette policy does not apply to it: pass palette yourself.
- {op:'drawIsoShape', layerId, frameId?, shape:'cube'|'cylinder'|'cone', x, y, size, ratio?, faces?, edges?, chamfer?, color, palette?} — isometric solids; (x,y) is the front, lowest corner of the base (cylinder/cone: the base ellipse's lowest row, centred on x). size {w,d,h} for cube, {dia,h} for cylinder/cone (positive integers). Without faces it draws a 1-color wireframe in color; faces:{top,left,right} colors the sides, edges:'<color>' (needs faces) draws the lines over them.
- {op:'drawStroke', layerId, frameId?, points:[{x,y}], brush?, color, erase?, palette?, symmetry?, wrap?} — a freehand stroke through the points. brush: {kind:'round'|'square', size} (default round 1, at most 64) | {kind:'custom', w, h, cells, mode?:'colors'|'mask'} (cells row-major, a color or null) | {kind:'pattern', brushId, mode?} (a saved brush from quv_describe.brushes). color is required unless erase:true (erase clears to transparent).
- {op:'fill', layerId, frameId?, x, y, color, palette?, mask?, sampleAllLayers?, symmetry?, dither?, wrap?} — flood fill of the 4-connected area of the seed's index; sampleAllLayers:true bounds it by the visible composite instead of this cel.
- {op:'drawGradient', layerId, frameId?, shape:'linear', from:{x,y}, to:{x,y}, source, bands?, palette?, mask?} — ordered-dither gradient from 'from' to 'to' (they must differ). source: {kind:'colors', fg, bg} | {kind:'ramp', rampId, reverse?} (a ramp of at least 2 colors). bands:true gives flat steps without dithering.
- {op:'mirrorHalf', layerId, frameId?, direction:'l2r'|'r2l'|'t2b'|'b2t', symmetry?} — copies one half of the cel onto the other ('l2r' = left half onto the right).
- {op:'drawText', layerId, frameId?, text, font?:'k4x6'|'k5x7'|'misaki', x, y, scale?, color, letterSpacing?, lineHeight?, palette?, mask?} — bitmap-font text, pixel exact; misaki carries Japanese. scale integer 1..8, letterSpacing an integer, lineHeight a positive integer; "\n" breaks lines.
- {op:'clearLayer', layerId, frameId?} — empties one cel.
- {op:'translatePixels', layerId, frameId?, dx, dy, mask?, wrap?} — moves pixels by whole pixels (integers); with wrap they come back in on the other side instead of dropping off.
- {op:'flipPixels', layerId, frameId?, axis:'x'|'y', mask?} — mirrors the cel (or the masked pixels) in place.

Shared optional params on the draw ops listing them: symmetry {ax2, by2, mirrors:['x'|'y'|'d'|'a']} mirrors every pixel written about a centre given in DOUBLED pixel units (ax2 0..2*width, by2 0..2*height; ax2 = width is the canvas centre line), 'd'/'a' being the two diagonals. dither {pattern?:'d18'|'d14'|'d12'|'d34'|'d78' (default 'd12', the share of the main color), bg:'<color>'} paints bg where the pattern is off ('transparent' leaves those pixels). wrap:'x'|'y'|'both' draws across the canvas edges (a tiling canvas; see setTileMode).

Pixel-perfect deformation (deterministic, zero anti-aliasing): every deform op remaps existing palette indices and never mints a color.
- {op:'rotateLayer', layerId, frameId?, degrees, mask?, jitter?} — multiples of 90 are exact.
- {op:'meshWarpLayer', layerId, frameId?, mesh, mask?, jitter?} — mesh: a lattice of cols x rows target points (as DeformerParams kind 'mesh').
- {op:'bezierMeshWarpLayer', layerId, frameId?, mesh, subdiv?, mask?, jitter?} — a bezier-patch mesh; subdiv sets the sampling density.
- {op:'puppetWarpLayer', layerId, frameId?, pins, mask?, jitter?} — pins:[{src:{x,y}, dst:{x,y}}] pull the picture; the rest follows as rigidly as it can.
- {op:'freeTransformLayer', layerId, frameId?, corners, srcCorners?, mask?, jitter?} — maps a quad (srcCorners, default the layer's box) onto four target corners [{x,y}×4].
- jitter {strength, seed, target?:'all'|'noOutline'|'texture', grain?} adds a hand-drawn wobble; the same seed repeats it exactly.
- mask on every deform op (and on fill, drawText, drawGradient, translatePixels, flipPixels, shadePixels): {rect:{x,y,w,h}} | {points:[{x,y}]} | {saved:'<saved selection name or id>'} | {rle:[runs]} (alternating runs over the pixels, the first outside) | {selection:true} (the user's current GUI selection; active document only). Pixels outside the mask stay put.

Layers: {op:'addLayer', name?, kind?, parentId?, clipId?, intoClipId?} | {op:'duplicateLayer', layerId, name?} | {op:'deleteLayer', layerId} | {op:'moveLayer', layerId, to, parentId?} | {op:'setLayerVisible', layerId, visible} | {op:'renameLayer', layerId, name} | {op:'setLayerLocked', layerId, locked} | {op:'setLayerAlphaLocked', layerId, alphaLocked} | {op:'setLayerOpacity', layerId, opacity} | {op:'setLayerClipped', layerId, clipped} | {op:'groupLayers', layerIds, name?} | {op:'ungroupLayers', groupId} | {op:'mergeLayers', layerIds, name?} | {op:'setLayerLabel', layerId, label} | {op:'setLayerCollapsed', groupId, collapsed}
  addLayer adds an empty layer on top (inside the group parentId when given; kind 'group' makes a group, kind 'clip' a placement of the part clipId); intoClipId adds it inside a part; returns layerId. duplicateLayer copies pixels and settings. moveLayer 'to' is the 0-based position among the siblings (bottom→top), parentId moves it into that group.
  setLayerOpacity takes a number, kept in 0.1..1; it only affects flattened output. setLayerClipped clips a layer to the one below it. alphaLocked keeps transparent pixels transparent.
  groupLayers wraps siblings in a new group (groupId returned as layerId); ungroupLayers lifts the children out; mergeLayers flattens image layers into one, frame by frame.
  setLayerLabel sets the layer's color label; setLayerCollapsed folds a group in the layer panel.

Terrain (paint cells, get tiles — design-terrain-layer.md 追補): a terrain is an autotile check grid over a 2:3 base block of tiles (baseLayerId at baseX/baseY, tile px per tile); it holds no picture, only the painted cells, until baked.
- {op:'addTerrain', name, tile, baseLayerId, baseX, baseY, cols, rows} — cols x rows cells; returns terrainId.
- {op:'paintTerrain', terrainId, cells?:[{x,y}], rect?:{x,y,w,h}, fill?:{x,y}, on?, mode?:'connect'|'path'} — exactly one of cells, rect or fill (a flood from one cell), all in CELL coordinates; on:false erases cells.
- {op:'setTerrain', terrainId, name?, tile?, baseLayerId?, baseX?, baseY?, cols?, rows?}
- {op:'deleteTerrain', terrainId}
- {op:'bakeTerrain', terrainId, frameId?, name?} — writes the autotiled picture into a new image layer.
- {op:'setLayerOutline', layerId, outline} — the automatic outline: {color (palette index 1..), width 1..8, shape?:'square'|'circle'|'horizontal'|'vertical', place?:'outside'|'inside'|'both'}, or null to remove it; it is redrawn from the layer's pixels on every change.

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
- {op:'linkCels', layerId, frameIds, sourceFrameId} — at least 2 frames share the source's image; editing any edits all.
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
- {op:'removePaletteColor', index, onUsed?:'error'|'clear'|{mergeTo}} — a color still in use is refused unless onUsed clears its pixels or merges them into another index.
- {op:'movePaletteColor', from, to} — pixels keep their colors.
- {op:'importPalette', colors, names?} — replaces the palette; names must align with colors.
- {op:'setPaletteColorName', index, name} — names a slot (quv_describe.paletteNames); aim single colors by name.
- {op:'placePaletteColor', index, cell} — the slot's cell in the palette grid.
- {op:'sortPaletteColors', indices, by:'hue'|'saturation'|'lightness'|'alpha'|'reverse'} — reorders those slots.
- {op:'setPaletteGridCols', cols} | {op:'setPaletteGridRows', rows} — 1–64 columns, 1–256 rows.

Palette variants: a variant is an alternate color set over the same indices (team colors, night palette). The pixels never change; exports and the GUI show the active variant.
- {op:'addVariant', name, from?} — returns variantId.
- {op:'setVariant', variantId, name?, order?}
- {op:'deleteVariant', variantId}
- {op:'setVariantColor', variantId, index, color}
- {op:'shiftVariantColors', variantId, target:'all'|{indices}|{rampId}, dh?, ds?, dl?} — shifts hue/saturation/lightness of the target colors in the variant.

Palette ramps: named ordered color runs (ramps=color).
- {op:'addRamp', name, indices} — at least 2 palette indices, in order; returns rampId.
- {op:'setRamp', rampId, name?, indices?}
- {op:'deleteRamp', rampId}
- {op:'setRampCycle', rampId, cycle} — color cycling along the ramp: {stepMs 20..60000, direction?:'forward'|'reverse'|'pingpong'}, or null to stop.
- {op:'shadePixels', layerId, frameId?, points?, mask?, ramp, step} — moves each pixel along the ramp (its id) by step, a non-zero integer ("1段暗く" = step:-1); pixels not on the ramp stay.

Slices: named export regions (slices=space).
- {op:'addSlice', name, x, y, w, h, export?} — export:false marks a data region (hitbox); returns sliceId.
- {op:'setSlice', sliceId, name?, x?, y?, w?, h?, export?}
- {op:'deleteSlice', sliceId}

Saved selections: named shapes; aim masked ops with mask:{saved:name}.
- {op:'saveSelection', name, mask} — returns selectionId.
- {op:'renameSelection', selectionId, name}
- {op:'deleteSelection', selectionId}

Document type
- {op:'setDocMeta', meta:{perspective?:'front'|'side'|'top'|'iso', baseSize?, role?:'character'|'tile'|'object'|'building'}} — declares what the artwork is (quv_describe.meta).
- {op:'setTileMode', tile} — 'x'|'y'|'both' makes the canvas a ring on those axes; null makes it a plain bounded canvas.
- {op:'resizeCanvas', width, height, offsetX?, offsetY?} — crops or extends every cel; the canvas is at most 200 pixels a side.
- {op:'scaleDocument', factor} — nearest-neighbor upscale of the whole document by an integer factor >= 2.

Parts and placements: a part (clip) is a reusable mini-animation shown by placement layers (quv_describe.clips).
- {op:'makeClip', layerIds, fromFrameId?, toFrameId?, name?} — moves at least one layer into a new part over that frame range and places it; returns clipId.
- {op:'setPlacement', layerId, fromFrameId?, toFrameId?, phase?, repeat?:'loop'|<integer >= 1>, x?, y?, path?, easing?} — where and when a placement layer shows its part (phase: the part's starting frame, an integer).
- {op:'detachClip', layerId, name?} — gives the placement its own copy of the part.
- {op:'bakePlacement', layerId} — turns the placement into plain image layers.
- {op:'resizeClip', clipId, width, height, offsetX?, offsetY?} — resizes the part's paper.
- {op:'renameClip', clipId, name}
  addLayer with kind:'clip' adds a placement layer (of clipId); duplicateLayer on a placement duplicates the placement, sharing the part. Part nesting has no depth limit, but quv_describe warns deeper than 8 levels.

DeformerParams: {kind:'rotate', degrees} | {kind:'mesh', cols, rows, points, xs?, ys?} | {kind:'bezierMesh', mesh, subdiv?} | {kind:'puppet', pins} | {kind:'freeTransform', corners}, each with optional jitter (see the deform ops))CATALOG";

}  // namespace

// The view covers static storage, so it stays valid for the whole run, costs no copy and gives the
// same bytes on each call. Its length runs to the first NUL character, so a NUL placed in the text
// would cut off the entries after it. size() counts bytes, not characters: the text holds arrows,
// long dashes and Japanese words, so code that cuts it must not split a multi-byte character.
// There is no line break at either end, so whoever joins it to other text supplies the separator.
std::string_view opCatalogueText() { return kCatalogue; }

}  // namespace dad
