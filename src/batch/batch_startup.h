#pragma once
// Batch mode's start-up: the batch options first, then the host with the batch commands,
// then the headless run, which ends the process through batch_finish.

#include <string>
#include <vector>

namespace dad::host {

// args: the command-line arguments after the program name. Answers the exit code of the
// ends that come back: usage, a bad command line, a failed start, or a run that returned.
int runBatch(const std::vector<std::string>& args);

}  // namespace dad::host
