#include "editors/catalogueicon.h"

#include "base/deferredicon.h"

#include <QFileInfo>
#include <QHash>

QIcon catalogueIcon(const QString &path)
{
    // Icons are made and drawn on the GUI thread only.
    static QHash<QString, QIcon> icons;
    const QString key = QFileInfo(path).absoluteFilePath();
    auto it = icons.find(key);
    if (it == icons.end())
        it = icons.insert(key, deferredIcon(key));
    return it.value();
}
