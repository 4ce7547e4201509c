// The full project form: the document's fields, the winding and materials
// records and the undo history.
#include "core/document.h"

#include <QDataStream>
#include <QDebug>

bool Document::readProjectBody(QDataStream &stream)
{
    Q_UNUSED(stream)
    qCritical() << "Full project files cannot be read by this build";
    return false;
}

bool Document::writeProjectBody(QDataStream &stream)
{
    Q_UNUSED(stream)
    qCritical() << "Full project files cannot be written by this build";
    return false;
}
