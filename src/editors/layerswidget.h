#pragma once

#include "core/materialpoint.h"

#include <QWidget>

class Document;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// The side panel of a geometry page: the layer switches of the page's scene.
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

    QCheckBox *checkBoxShowBasePoints() const { return m_checkBoxShowBasePoints; }
    QCheckBox *checkBoxShowMaterialAssignedPoints() const { return m_checkBoxShowMaterialAssignedPoints; }
    QPushButton *buttonViewBasePoints() const { return m_buttonViewBasePoints; }

    // The end turns of the winding page (hidden until a page asks for it).
    void setVisibleWindingCoils(bool on);
    void setWindingCoilsCheckBoxVisible(bool visible);
    QCheckBox *checkBoxShowWindingCoils() const { return m_checkBoxShowWindingCoils; }
    // The main window's switch that applies geometry changes at once, with its
    // separator line (hidden until a page asks for it).
    void setApplyChangesRightAwayVisible(bool visible);
    QCheckBox *checkBoxRightAwayApplyChanges() const { return m_checkBoxRigthAwayApplyChanges; }
    // Names the kinds of material the given material points assign.
    void updateMaterialFrames(const MaterialPointList &statorPoints, const MaterialPointList &rotorPoints);
    QLabel *labelMaterialsLegend() const { return m_labelMaterialsLegend; }

Q_SIGNALS:
    void visibleBasePointsChanged(bool visible);
    void visibleMaterialAssignedPointsChanged(bool visible);
    void visibleWindingCoilsChanged(bool visible);

private:
    Document *m_document = nullptr;
    QCheckBox *m_checkBoxShowBasePoints;
    QCheckBox *m_checkBoxShowMaterialAssignedPoints;
    QPushButton *m_buttonViewBasePoints;
    QLabel *m_labelMaterialsLegend;
    QCheckBox *m_checkBoxShowWindingCoils;
    QFrame *m_lineRigthAwayApplyChanges;
    QCheckBox *m_checkBoxRigthAwayApplyChanges;
};
