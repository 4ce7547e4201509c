#pragma once

#include <QImage>

#include <functional>

class Document;
struct CommandLineOptions;

// Draws a document's preview picture; batch mode gets it from the layer that
// knows how to draw a motor.
using PreviewRenderer = std::function<QImage(Document *document)>;

// Exit status of a batch run that copied the simulation data; parent programs
// expect it.
constexpr int kBatchFinished = -1;
// Exit status of a batch run that failed (after saying why on standard error).
constexpr int kBatchFailed = 1;

// Copies simulation data between a project and an exchange file as -r or -w
// ask, without any window.  A protected project written by -w gets its preview
// from `renderPreview`.  Returns the process exit status.
int runBatchMode(const CommandLineOptions &options, const PreviewRenderer &renderPreview);
