#pragma once

#include <QString>

namespace Platform {

// Registers the document type with the given suffix for the current user: an
// XDG shared-MIME package and a desktop entry under $XDG_DATA_HOME that open
// such files with this executable.  Failures are ignored: the start never
// depends on it.  Returns true when the files were written.
bool registerFileAssociation(const QString &exeFileName, const QString &applicationName,
                             const QString &suffix, int iconIndex);

} // namespace Platform
