#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QVector>

class QDataStream;

// The three-phase stator winding of a document (object name "winding").
class Winding : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int numberLayers READ numberLayers WRITE setNumberLayers NOTIFY numberLayersChanged)
    Q_PROPERTY(LayersOrientation layersOrientation READ layersOrientation WRITE setLayersOrientation
                   NOTIFY layersOrientationChanged)

public:
    enum class LayersOrientation { UpperLower = 1, LeftRight = 2 };
    Q_ENUM(LayersOrientation)
    enum class ModeLayoutCoils { Automatic = 0, Manual = 1, FromFile = 2 };
    Q_ENUM(ModeLayoutCoils)
    enum class Circuit { StarConnection = 0, DeltaConnection = 1 };
    Q_ENUM(Circuit)
    enum class WireSizeMethod { AWG = 0, SWG = 1, FillFactor = 2, WireDiameter = 3 };
    Q_ENUM(WireSizeMethod)

    // One coil of a phase: slot and layer indices are 0-based.
    struct Coil
    {
        int fromSlot = 0;
        int toSlot = 0;
        int group = 1;
        int fromLayer = 0;
        int toLayer = 0;
    };
    using CoilList = QList<Coil>;
    using LayoutCoils = QVector<CoilList>;

    explicit Winding(QObject *document);

    int numberLayers() const { return m_numberLayers; }
    void setNumberLayers(int layers);

    LayersOrientation layersOrientation() const { return m_layersOrientation; }
    void setLayersOrientation(LayersOrientation orientation);

    // The layout as two characters per slot layer ("+A", "-B", ".."); empty when
    // no layout is feasible.
    QString layoutString() const;

    void save(QDataStream &stream) const;
    bool load(QDataStream &stream);

Q_SIGNALS:
    void changed();
    void numberLayersChanged(int layers);
    void layersOrientationChanged(Winding::LayersOrientation orientation);
    void layoutCoilsChanged(const Winding::LayoutCoils &layout);

private:
    int m_numberLayers = 2;
    LayersOrientation m_layersOrientation = LayersOrientation::UpperLower;
    LayoutCoils m_layoutCoils;
};

Q_DECLARE_METATYPE(Winding::Coil)
Q_DECLARE_METATYPE(Winding::CoilList)
Q_DECLARE_METATYPE(Winding::LayoutCoils)
