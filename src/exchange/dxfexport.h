#pragma once

#include <QString>

class Document;
struct GeometryData;

// Export to DXF of a document: writes the last generated motor geometry as
// DXF_Writer does.  False when the file cannot be written (the reason in
// errorText; an existing file stays as it was); the caller shows the wait
// cursor and tells the user.
bool exportToDxf(const Document *document, const QString &fileName, QString *errorText = nullptr);
// The same of a generated geometry taken from a document: it may run on
// another thread while the document goes on.
bool exportToDxf(const GeometryData &geometry, const QString &fileName, QString *errorText = nullptr);
