#pragma once

#include "core/materialpoint.h"

#include <QObject>
#include <QString>

class QDataStream;

// The document's material choices (object name "materials").
class Materials : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString statorWindingMaterial READ statorWindingMaterial WRITE setStatorWindingMaterial
                   NOTIFY statorWindingMaterialChanged)
    Q_PROPERTY(double statorWindingTemperature READ statorWindingTemperature WRITE setStatorWindingTemperature
                   NOTIFY statorWindingTemperatureChanged)
public:
    explicit Materials(QObject *document);

    // Conductor library name of the stator winding.
    QString statorWindingMaterial() const { return m_statorWindingMaterial; }
    void setStatorWindingMaterial(const QString &name);
    // Working temperature of the stator winding, degrees Celsius.
    double statorWindingTemperature() const { return m_statorWindingTemperature; }
    void setStatorWindingTemperature(double temperature);

    // Brings the rotor magnet list in line with the rotor material points.
    void updateRotorMagnets(const MaterialPointList &points);

    void save(QDataStream &stream) const;
    bool load(QDataStream &stream);

Q_SIGNALS:
    void changed();
    void statorWindingTemperatureChanged(double temperature);
    void statorWindingMaterialChanged(const QString &name);

private:
    double m_statorWindingTemperature = 20.0;
    QString m_statorWindingMaterial;
};
