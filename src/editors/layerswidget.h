#pragma once

#include "core/document.h"
#include "materials/materialpoint.h"

#include <QPointer>
#include <QSharedPointer>
#include "views/layerspanel.h"

class ButtonTextWrap;
class AbstractMaterial;
class QCheckBox;
class QFrame;
class QToolButton;

namespace Ui {
class LayersWidget;
}

// The side panel of the geometry pages: one frame per kind of region (general,
// stator iron, stator winding, rotor iron, rotor magnet, rotor conductor) with
// its library material and stacking factor or temperature, the frame of the
// selected region's material highlighted and a magnet's magnetisation shown;
// the visibility switches of the scene layers, the switch that applies
// geometry changes right away, and the stator winding's wire lengths and the
// material weights.  Every material edit made here is one step on the
// document's undo stack; every change of the document's materials shows here.
class LayersWidget : public LayersPanel
{
    Q_OBJECT
public:
    explicit LayersWidget(QWidget *parent = nullptr);
    ~LayersWidget() override;

    // The document the panel shows (not owned); null detaches the panel.
    void setDocument(Document *document) override;
    Document *document() const { return m_document; }

    // The material of the region selected in the viewer (null for none) and
    // the side it belongs to (GeometryStator, GeometryRotor, or any other mode
    // for neither): its frame is highlighted, a magnet's magnetisation shown.
    void setCurrentMaterial(const QSharedPointer<AbstractMaterial> &material, Document::Mode side);
    QSharedPointer<AbstractMaterial> currentMaterial() const { return m_currentMaterial; }
    // Shows the frames of the material types the points of a page use.
    void updateMaterialFrames(const MaterialPointList &statorPoints, const MaterialPointList &rotorPoints);
    // Fills the material pickers from the document's materials.
    void updateMaterialWidgets();
    // Magnetisation read-out, editability of the pickers and the visibility
    // of the two summaries.
    void updateState();
    // The stator winding's wire lengths and the weights of the materials.
    void updateWireLength();
    void updateWeights();

    bool visibleBasePoints() const;
    bool visibleMaterialAssignedPoints() const;
    bool visibleWindingCoils() const;
    // Checking a box emits its signal as a click does.
    void setVisibleBasePoints(bool on) override;
    void setBasePointsWidgetVisible(bool visible);
    void setViewBasePointsToolTip(const QString &text);
    void setVisibleMaterialAssignedPoints(bool on) override;
    void setMaterialAssignedPointsCheckBoxVisible(bool visible);
    void setVisibleWindingCoils(bool on);
    void setWindingCoilsCheckBoxVisible(bool visible);
    void setApplyChangesRightAwayVisible(bool visible);

    QCheckBox *checkBoxShowBasePoints() const;
    QCheckBox *checkBoxShowMaterialAssignedPoints() const;
    QToolButton *buttonViewBasePoints() const;
    QCheckBox *checkBoxShowWindingCoils() const;
    QCheckBox *checkBoxRightAwayApplyChanges() const;

Q_SIGNALS:
    void viewBasePointsClicked();
    void visibleWindingCoilsChanged(bool visible);

protected:
    // Swallows the wheel over the panel's combo boxes and spin boxes, so that
    // scrolling the panel never changes a value.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectMaterialPickers();
    void pushMaterialsProperty(const char *name, const QVariant &value);
    void highlightFrame(QFrame *frame, bool highlighted);
    void setWeightRowVisible(int row, bool visible);
    void fitScrollAreaWidth();
    QSize sizeHint() const override;

    Ui::LayersWidget *ui;
    QPointer<Document> m_document;
    QSharedPointer<AbstractMaterial> m_currentMaterial;
    int m_preferredScrollAreaWidth = 0;
    QList<ButtonTextWrap *> m_captionWraps;
};
