/*
 * Turns one rendered output into the bytes of its file, choosing by the kind string and refusing
 * unknown kinds; png pixels come from the row writer if one is set, else from the rgba buffer.
 */
#include "editor/formats/export/export_encoder.h"

#include <utility>

#include "editor/formats/export/png_codec.h"

namespace dad {

EncodeResult encodeExportEntry(const RenderedOutput& output) {
  if (output.kind == "bytes") return output.bytes;
  if (output.kind == "text") return std::vector<std::uint8_t>(output.text.begin(), output.text.end());
  if (output.kind != "png") return fail("unknown output kind: " + output.kind);
  return output.rows ? encodePngRows(output.width, output.height, output.rows)
                     : encodePng(output.rgba, output.width, output.height);
}

EncodeResult encodeExportEntry(RenderedOutput&& output) {
  if (output.kind == "bytes") return std::move(output.bytes);
  return encodeExportEntry(static_cast<const RenderedOutput&>(output));
}

}  // namespace dad
