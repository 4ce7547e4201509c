#pragma once

#include "editors/sectorgeometryviewer.h"

class StatorGeometryScene;

// The view of the stator page: two stator slot pitches with their regions, the
// generation progress, the stator's geometry and material warnings and, for an
// imported stator, the material menu of its regions.
class StatorGeometryViewer : public SectorGeometryViewer
{
    Q_OBJECT
public:
    StatorGeometryViewer(Document *document, LayersWidget *layers, QWidget *parent = nullptr);
    ~StatorGeometryViewer() override;

    StatorGeometryScene *statorScene() const { return m_scene; }

    // Opens the text of the stator's source shapes in the desktop's text editor.
    void viewSlotGeometryText();

protected:
    Document::Mode side() const override { return Document::Mode::GeometryStator; }
    QString sideSource() const override;
    QList<QSharedPointer<AbstractMaterial>> offeredMaterials() const override;
    QList<GeometryErrors> warningBits() const override;
    MaterialErrors sideMaterialErrors() const override;
    QString sideMaterialErrorsText() const override;
    void refreshMaterialFrames() override;

private:
    Document *m_document;
    StatorGeometryScene *m_scene;
};
