#pragma once

#include <QString>

class Document;

// Export to DXF of a document: writes the last generated motor geometry as
// DXF_Writer does, under the wait cursor when the studio shows windows.
// False when the file cannot be written (the reason in errorText; an existing
// file stays as it was); the caller tells the user.
bool exportToDxf(const Document *document, const QString &fileName, QString *errorText = nullptr);
