#include "exchange/dxfexport.h"

#include "core/document.h"
#include "exchange/dxfwriter.h"

#include <QCoreApplication>
#include <QGuiApplication>

bool exportToDxf(const Document *document, const QString &fileName, QString *errorText)
{
    const bool cursor = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    DXF_Writer writer(document->geometryData());
    const bool ok = writer.write(fileName);
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
    if (errorText)
        *errorText = writer.errorText();
    return ok;
}
