#pragma once

#include "editors/sectorgeometryviewer.h"

class RotorGeometryScene;

// The view of the rotor page: two rotor poles with their regions, the
// generation progress, the rotor's geometry and material warnings and, for an
// imported rotor, the material menu of its regions.
class RotorGeometryViewer : public SectorGeometryViewer
{
    Q_OBJECT
public:
    RotorGeometryViewer(Document *document, LayersWidget *layers, QWidget *parent = nullptr);
    ~RotorGeometryViewer() override;

    // Opens the text of the rotor's source shapes in the desktop's text editor.
    void viewPoleGeometryText();

protected:
    Document::Mode side() const override { return Document::Mode::GeometryRotor; }
    QString sideSource() const override;
    QList<QSharedPointer<AbstractMaterial>> offeredMaterials() const override;
    QList<GeometryErrors> warningBits() const override;
    MaterialErrors sideMaterialErrors() const override;
    QString sideMaterialErrorsText() const override;
    void refreshMaterialFrames() override;

private:
    Document *m_document;
    RotorGeometryScene *m_scene;
};
