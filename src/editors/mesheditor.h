#pragma once

#include <QWidget>

class Document;

namespace Ui {
class MeshEditor;
}

// The mesh settings panel of a document window: the maximum triangle side and
// its automatic mode, the number of slices, the air-gap layers, quality and
// refinement, the boundary condition and its automatic mode, and the counts of
// the document's mesh.  Every control writes the document (through the undo
// stack, except the boundary condition and its mode) and is written back from
// the document's change signals.
class MeshEditor : public QWidget
{
    Q_OBJECT
public:
    MeshEditor(Document *document, QWidget *parent = nullptr);
    ~MeshEditor() override;

    // Shows every value of the document, as a load of it does.
    void refreshAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One undo step for the automatic size bound: the size in force and the
    // switch, so that undo brings the manual size back.
    void pushAutoSizeBoundMesh(bool checked);

    void refreshAutoSizeBoundMesh();
    void refreshSizeBoundMesh();
    void refreshAirgapNumberLayers();
    void refreshAirgapMeshQuality();
    void refreshRefineMeshInAirgap();
    void refreshAirgapMeshSlices();
    void refreshBoundaryConditions();
    void updateState();

    Ui::MeshEditor *ui;
    Document *m_document;
};
