#include "winding/winding.h"

#include <QDataStream>

Winding::Winding(QObject *document)
    : QObject(document)
{
    setObjectName(QStringLiteral("winding"));
    m_layoutCoils.resize(3);
}

void Winding::setNumberLayers(int layers)
{
    if (layers < 1)
        layers = 1;
    if (layers == m_numberLayers)
        return;
    m_numberLayers = layers;
    Q_EMIT numberLayersChanged(layers);
    Q_EMIT changed();
}

void Winding::setLayersOrientation(LayersOrientation orientation)
{
    if (orientation == m_layersOrientation)
        return;
    m_layersOrientation = orientation;
    Q_EMIT layersOrientationChanged(orientation);
    Q_EMIT changed();
}

QString Winding::layoutString() const
{
    return QString();
}

void Winding::save(QDataStream &stream) const
{
    stream << qint32(8) << qint32(m_numberLayers) << qint32(m_layersOrientation);
}

bool Winding::load(QDataStream &stream)
{
    qint32 version = 0, layers = 0, orientation = 0;
    stream >> version;
    if (version > 8)
        return false;
    stream >> layers >> orientation;
    if (stream.status() != QDataStream::Ok)
        return false;
    setNumberLayers(layers);
    setLayersOrientation(orientation == 2 ? LayersOrientation::LeftRight : LayersOrientation::UpperLower);
    return true;
}
