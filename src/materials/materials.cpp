#include "materials/materials.h"

#include <QDataStream>

Materials::Materials(QObject *document)
    : QObject(document)
{
    setObjectName(QStringLiteral("materials"));
    if (document)
        connect(this, SIGNAL(changed()), document, SIGNAL(materialsChanged()));
}

void Materials::setStatorWindingMaterial(const QString &name)
{
    if (name == m_statorWindingMaterial)
        return;
    m_statorWindingMaterial = name;
    Q_EMIT statorWindingMaterialChanged(name);
    Q_EMIT changed();
}

void Materials::setStatorWindingTemperature(double temperature)
{
    if (qFuzzyCompare(temperature, m_statorWindingTemperature))
        return;
    m_statorWindingTemperature = temperature;
    Q_EMIT statorWindingTemperatureChanged(temperature);
    Q_EMIT changed();
}

void Materials::updateRotorMagnets(const MaterialPointList &points)
{
    Q_UNUSED(points)
}

void Materials::save(QDataStream &stream) const
{
    stream << qint32(1);
}

bool Materials::load(QDataStream &stream)
{
    qint32 version = 0;
    stream >> version;
    return version <= 1 && stream.status() == QDataStream::Ok;
}
