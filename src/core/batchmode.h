#pragma once

struct CommandLineOptions;

// Exit status of a batch run that copied the simulation data; parent programs
// expect it.
constexpr int kBatchFinished = -1;
// Exit status of a batch run that failed (after saying why on standard error).
constexpr int kBatchFailed = 1;

// Copies simulation data between a project and an exchange file as -r or -w
// ask, without any window.  Returns the process exit status.
int runBatchMode(const CommandLineOptions &options);
