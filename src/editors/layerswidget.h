#pragma once

#include "core/document.h"
#include "core/materialpoint.h"

#include <QSharedPointer>
#include <QWidget>

class AbstractMaterial;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// The side panel of a geometry page: the layer switches of the page's scene and
// the frames of the materials the page's regions use.
class LayersWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LayersWidget(QWidget *parent = nullptr);

    // Keeps the document the panel shows (not owned; null leaves it unconnected).
    void setDocument(Document *document);
    Document *document() const { return m_document; }

    bool visibleBasePoints() const;
    bool visibleMaterialAssignedPoints() const;
    void setVisibleBasePoints(bool visible);
    void setVisibleMaterialAssignedPoints(bool visible);

    // Shows or hides the base-points switch.
    void setBasePointsWidgetVisible(bool visible);
    void setViewBasePointsToolTip(const QString &text);
    void setMaterialAssignedPointsCheckBoxVisible(bool visible);

    // The material of the region selected in the page's view (null for none)
    // and the side of the machine it belongs to: the frame of that material is
    // highlighted.
    void setCurrentMaterial(const QSharedPointer<AbstractMaterial> &material, Document::Mode side);
    QSharedPointer<AbstractMaterial> currentMaterial() const { return m_currentMaterial; }
    // Shows the frames of the material types that the given points use.
    void updateMaterialFrames(const MaterialPointList &statorPoints, const MaterialPointList &rotorPoints);

    QCheckBox *checkBoxShowBasePoints() const { return m_checkBoxShowBasePoints; }
    QCheckBox *checkBoxShowMaterialAssignedPoints() const { return m_checkBoxShowMaterialAssignedPoints; }
    QPushButton *buttonViewBasePoints() const { return m_buttonViewBasePoints; }

Q_SIGNALS:
    void visibleBasePointsChanged(bool visible);
    void viewBasePointsClicked();
    void visibleMaterialAssignedPointsChanged(bool visible);

private:
    enum Frame { General, IronStator, WindingStator, IronRotor, MagnetRotor, ConductorRotor, FrameCount };
    QFrame *addMaterialFrame(Frame frame, const char *name, const QString &text, const AbstractMaterial &material);

    Document *m_document = nullptr;
    QSharedPointer<AbstractMaterial> m_currentMaterial;
    QLabel *m_labelMaterialsLegend;
    QFrame *m_frames[FrameCount] = {};
    QCheckBox *m_checkBoxShowBasePoints;
    QCheckBox *m_checkBoxShowMaterialAssignedPoints;
    QPushButton *m_buttonViewBasePoints;
};
