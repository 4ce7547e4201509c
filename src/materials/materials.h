#pragma once

#include "core/materialpoint.h"

#include <QObject>

class QDataStream;

// The document's material choices (object name "materials").
class Materials : public QObject
{
    Q_OBJECT
public:
    explicit Materials(QObject *document);

    // Brings the rotor magnet list in line with the rotor material points.
    void updateRotorMagnets(const MaterialPointList &points);

    void save(QDataStream &stream) const;
    bool load(QDataStream &stream);

Q_SIGNALS:
    void changed();
};
