#pragma once

// The example project under each of the locks against editing: open for
// viewing only (as a view-only slave shows it), holding simulation data, or
// protected.

#include "projectfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

// Puts a loaded project under "view only" or "simulation data" (any other
// name leaves it as it is); false when it cannot be made.  Files it needs go
// into `folder`.
inline bool lockDocument(Document &document, const QString &lock, const QString &folder)
{
    if (lock == QLatin1String("view only")) {
        document.setReadonly(true);
    } else if (lock == QLatin1String("simulation data")) {
        const QString data = folder + QStringLiteral("/data.mat");
        QFile file(data);
        if (!file.open(QIODevice::WriteOnly) || file.write("MATLAB data") < 0)
            return false;
        file.close();
        if (!document.exchangeFileToDataMA(data))
            return false;
    }
    return true;
}

// Loads the example into `document` under one of the locks, "open" for none,
// "view only", "simulation data" or "protected"; false when it cannot be made.
inline bool openLockedExample(Document &document, const QString &lock, const QString &folder)
{
    if (lock == QLatin1String("protected")) {
        const QString path = folder + QStringLiteral("/protected.ksts");
        return (QFileInfo::exists(path) || writeProtectedExample(path)) && document.load(path)
            && document.isProtected();
    }
    if (!document.load(exampleProjectPath()) || !lockDocument(document, lock, folder))
        return false;
    document.setModified(false);
    return true;
}
