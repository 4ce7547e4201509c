#pragma once

#include <QString>

class Document;
class QWidget;

// The one door from the motor editor to the import dialog of a DXF drawing of
// a stator slot (kind 1) or a rotor pole (kind 2).

// Whether this build holds the import dialog; its reason when it does not.
bool isDxfImportAvailable();
QString dxfImportUnavailableReason();

// Runs the import dialog modally and returns when it has closed.  An accepted
// import writes the document through one undo step of its own.
void execDxfImportDialog(const QString &fileName, Document *document, int kind, QWidget *parent);
