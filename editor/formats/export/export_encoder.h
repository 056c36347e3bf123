#pragma once
// The one encoder of rendered export files, shared by the window's exports, the agents'
// export tool and batch mode.

#include <cstdint>
#include <vector>

#include "editor/core/values/result.h"
#include "editor/formats/export/export_plan.h"

namespace dad {

// The bytes of one output file, or the text of the encoder's failure.
using EncodeResult = Result<std::vector<std::uint8_t>>;

// png -> the PNG encoding of its rgba (or of its rows); bytes -> as they are; text -> its
// UTF-8 bytes. The second form hands finished bytes on without copying them.
EncodeResult encodeExportEntry(const RenderedOutput& output);
EncodeResult encodeExportEntry(RenderedOutput&& output);

}  // namespace dad
