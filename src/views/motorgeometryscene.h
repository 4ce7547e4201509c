#pragma once

#include "geometry/subdomainlist.h"
#include "views/basegeometryscene.h"

// The scene of the motor page: the whole cross-section as the document
// generates it.  When a generation finishes it adopts the new regions and gives
// them their scopes and materials (the air gap, the stator points over every
// slot, the rotor points over every pole, the centre); meanwhile it keeps the
// regions on show alive.
class MotorGeometryScene : public BaseGeometryScene
{
    Q_OBJECT
    Q_PROPERTY(double currentScale READ currentScale WRITE setCurrentScale NOTIFY currentScaleChanged)

public:
    MotorGeometryScene(Document *document, QObject *parent = nullptr);
    ~MotorGeometryScene() override;

    // Pixels per scene unit of the view showing the scene.
    double currentScale() const { return m_currentScale; }
    void setCurrentScale(double scale);
    bool isRegenerating() const { return m_regenerating; }

    void holdSubdomains();
    void reloadSubdomains();
    void assignMaterials();
    void updateSceneRect();

Q_SIGNALS:
    void currentScaleChanged(double scale);

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void drawAirgapBorders(QPainter *painter);

private:
    double m_currentScale = 1.0;
    bool m_regenerating = true;
    SubdomainList m_held;
};
