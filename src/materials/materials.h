#pragma once

#include "materials/materialpoint.h"
#include "materials/magnet.h"

#include <QObject>
#include <QString>

class MaterialsOwner;
class QDataStream;

// The document's choice of library materials for the parts of the machine
// (object name "materials"), with the stacking factors, temperatures and magnet
// segments that go with them, and the rotor's magnetisations.  Stores library
// record names only.  Keeps the material error bits of the document: a bit is
// set while regions of a kind exist but no library material is named for them.
class Materials : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString statorIronMaterial READ statorIronMaterial WRITE setStatorIronMaterial NOTIFY statorIronMaterialChanged)
    Q_PROPERTY(double statorIronStacking READ statorIronStacking WRITE setStatorIronStacking NOTIFY statorIronStackingChanged)
    Q_PROPERTY(QString statorWindingMaterial READ statorWindingMaterial WRITE setStatorWindingMaterial NOTIFY statorWindingMaterialChanged)
    Q_PROPERTY(double statorWindingTemperature READ statorWindingTemperature WRITE setStatorWindingTemperature NOTIFY statorWindingTemperatureChanged)
    Q_PROPERTY(double rotorIronStacking READ rotorIronStacking WRITE setRotorIronStacking NOTIFY rotorIronStackingChanged)
    Q_PROPERTY(QString rotorIronMaterial READ rotorIronMaterial WRITE setRotorIronMaterial NOTIFY rotorIronMaterialChanged)
    Q_PROPERTY(double rotorMagnetTemperature READ rotorMagnetTemperature WRITE setRotorMagnetTemperature NOTIFY rotorMagnetTemperatureChanged)
    Q_PROPERTY(QString rotorMagnetMaterial READ rotorMagnetMaterial WRITE setRotorMagnetMaterial NOTIFY rotorMagnetMaterialChanged)
    Q_PROPERTY(MagnetList rotorMagnets READ rotorMagnets WRITE setRotorMagnets NOTIFY rotorMagnetsChanged)
    Q_PROPERTY(int rotorMagnetSegmentsAxialDirection READ rotorMagnetSegmentsAxialDirection WRITE setRotorMagnetSegmentsAxialDirection NOTIFY rotorMagnetSegmentsAxialDirectionChanged)
    Q_PROPERTY(double rotorConductorTemperature READ rotorConductorTemperature WRITE setRotorConductorTemperature NOTIFY rotorConductorTemperatureChanged)
    Q_PROPERTY(QString rotorConductorMaterial READ rotorConductorMaterial WRITE setRotorConductorMaterial NOTIFY rotorConductorMaterialChanged)

public:
    // The record version save() writes and the newest load() reads.
    static constexpr qint32 kRecordVersion = 5;

    // Without an owner (null) the materials keep no error words.
    explicit Materials(MaterialsOwner *owner);

    QString statorIronMaterial() const { return m_statorIronMaterial; }
    void setStatorIronMaterial(const QString &name);
    double statorIronStacking() const { return m_statorIronStacking; }
    void setStatorIronStacking(double factor);
    QString statorWindingMaterial() const { return m_statorWindingMaterial; }
    void setStatorWindingMaterial(const QString &name);
    double statorWindingTemperature() const { return m_statorWindingTemperature; }
    void setStatorWindingTemperature(double temperature);
    double rotorIronStacking() const { return m_rotorIronStacking; }
    void setRotorIronStacking(double factor);
    QString rotorIronMaterial() const { return m_rotorIronMaterial; }
    void setRotorIronMaterial(const QString &name);
    double rotorMagnetTemperature() const { return m_rotorMagnetTemperature; }
    void setRotorMagnetTemperature(double temperature);
    QString rotorMagnetMaterial() const { return m_rotorMagnetMaterial; }
    void setRotorMagnetMaterial(const QString &name);
    MagnetList rotorMagnets() const { return m_rotorMagnets; }
    void setRotorMagnets(const MagnetList &magnets);
    int rotorMagnetSegmentsAxialDirection() const { return m_rotorMagnetSegmentsAxialDirection; }
    void setRotorMagnetSegmentsAxialDirection(int segments);
    double rotorConductorTemperature() const { return m_rotorConductorTemperature; }
    void setRotorConductorTemperature(double temperature);
    QString rotorConductorMaterial() const { return m_rotorConductorMaterial; }
    void setRotorConductorMaterial(const QString &name);

    // Rebuilds the magnet list from the rotor's material points (points
    // without a material are skipped).
    void updateRotorMagnets(const MaterialPointList &points);

    // The stream record: always written at kRecordVersion; a newer record makes
    // load() return false having read only its version, as does a damaged one.
    // load() emits nothing.
    void save(QDataStream &stream) const;
    bool load(QDataStream &stream);

Q_SIGNALS:
    void changed();
    void statorIronStackingChanged(double factor);
    void statorIronMaterialChanged(const QString &name);
    void statorWindingTemperatureChanged(double temperature);
    void statorWindingMaterialChanged(const QString &name);
    void rotorIronStackingChanged(double factor);
    void rotorIronMaterialChanged(const QString &name);
    void rotorMagnetTemperatureChanged(double temperature);
    void rotorMagnetMaterialChanged(const QString &name);
    void rotorMagnetsChanged(const MagnetList &magnets);
    void rotorMagnetSegmentsAxialDirectionChanged(int segments);
    void rotorConductorTemperatureChanged(double temperature);
    void rotorConductorMaterialChanged(const QString &name);

private Q_SLOTS:
    void updateMaterialErrors();

private:
    MaterialsOwner *m_owner = nullptr;
    double m_statorIronStacking = 0.9;
    QString m_statorIronMaterial;
    double m_statorWindingTemperature = 20.0;
    QString m_statorWindingMaterial;
    double m_rotorIronStacking = 0.9;
    QString m_rotorIronMaterial;
    double m_rotorMagnetTemperature = 20.0;
    QString m_rotorMagnetMaterial;
    MagnetList m_rotorMagnets;
    int m_rotorMagnetSegmentsAxialDirection = 1;
    double m_rotorConductorTemperature = 20.0;
    QString m_rotorConductorMaterial;
};
