#pragma once
// The headless batch run: in batch mode the editor layer reads each input document
// through the host, plans its recipes with the export planner, writes every planned
// file through the host and lets the host end the process with the report.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "editor/core/native_command.h"
#include "editor/core/values/result.h"
#include "editor/formats/export/export_plan.h"

namespace dad {

// Runs the batch that `batch_args` describes. False when this start is no batch run:
// no host (an empty `invoke`), or `batch_args` fails or answers null. In batch mode
// `batch_finish` ends the process; when it returns anyway, the answer is true.
bool runBatchMode(const InvokeCommand& invoke);

// The bytes of one output file, or the text of the encoder's failure.
using EncodeResult = Result<std::vector<std::uint8_t>>;

// png -> the PNG encoding of its rgba (or of its rows); bytes -> as they are; text -> its
// UTF-8 bytes. The second form hands finished bytes on without copying them.
EncodeResult encodeExportEntry(const RenderedOutput& output);
EncodeResult encodeExportEntry(RenderedOutput&& output);

}  // namespace dad
