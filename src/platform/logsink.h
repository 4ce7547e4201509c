#pragma once

#include <QString>

namespace Platform {

// The log goes to the process's original standard error.  The descriptor is
// duplicated on first use (call openLogSink() before the standard streams are
// redirected) so that nothing written here goes back through std::cerr, which
// the application redirects into the log.
void openLogSink();

// Writes one finished log line (with its line feed) as a single write; safe from
// any thread.
void writeLogSink(const QString &line);

} // namespace Platform
