#pragma once
// The headless batch run: in batch mode the editor layer reads each input document
// through the host, plans its recipes with the export planner, writes every planned
// file through the host and lets the host end the process with the report.

#include "editor/core/native_command.h"

namespace dad {

// Runs the batch that `batch_args` describes. False when this start is no batch run:
// no host (an empty `invoke`), or `batch_args` fails or answers null. In batch mode
// `batch_finish` ends the process; when it returns anyway, the answer is true.
bool runBatchMode(const InvokeCommand& invoke);

}  // namespace dad
