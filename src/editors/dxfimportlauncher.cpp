#include "editors/dxfimportlauncher.h"

#include "core/messagebox.h"

#include <QCoreApplication>
#include <QDebug>

bool isDxfImportAvailable()
{
    return false;
}

QString dxfImportUnavailableReason()
{
    return QCoreApplication::translate("GeometrySourceWidget",
                                       "Importing DXF drawings is not available in this build");
}

void execDxfImportDialog(const QString &fileName, Document *document, int kind, QWidget *parent)
{
    Q_UNUSED(document)
    qCritical().noquote() << dxfImportUnavailableReason() << fileName << "kind" << kind;
    showCritical(dxfImportUnavailableReason(), parent);
}
