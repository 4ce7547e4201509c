#pragma once

// Project files for tests of the windows: the bundled example and protected
// projects made from it.

#include "base/buildpaths.h"
#include "core/document.h"
#include "views/motorimage.h"

#include <QFile>
#include <QString>

inline QString exampleProjectPath()
{
    return buildAssetsDirectory() + QStringLiteral("/examples/example.kst");
}

// A writable copy of the example under the given path.
inline bool copyExampleProject(const QString &path)
{
    QFile::remove(path);
    if (!QFile::copy(exampleProjectPath(), path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The example saved as a protected project (suffix ksts) with the preview of
// its motor, or, with `withPreview` false, without any picture.
inline bool writeProtectedExample(const QString &path, bool withPreview = true)
{
    Document document;
    if (!document.load(exampleProjectPath()))
        return false;
    const QImage preview = withPreview ? renderMotorImage(&document) : QImage();
    document.setModified(true);
    return document.save(path, withPreview ? &preview : nullptr);
}
