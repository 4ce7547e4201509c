#pragma once

#include "views/basegeometryviewer.h"

class Document;
class LayersWidget;
class MeshScene;
class QShortcut;

// The zoomable view of the mesh page.  It owns the mesh scene, refits the
// whole scene whenever the scene rectangle changes, shows the mesh errors as
// its warning and toggles the extended display with Alt+V.
class MeshViewer : public BaseGeometryViewer
{
    Q_OBJECT
public:
    // Shows the scene given (which the caller keeps), or one of its own.
    MeshViewer(Document *document, LayersWidget *layers, QWidget *parent = nullptr, MeshScene *scene = nullptr);
    ~MeshViewer() override;

    MeshScene *meshScene() const { return m_meshScene; }
    QShortcut *extendedDisplayShortcut() const { return m_shortcut; }

    // The text of the first mesh error bit, or the warning faded out.
    void updateWarning();
    void toggleExtendedDisplay();

private:
    Document *m_document = nullptr;
    MeshScene *m_meshScene = nullptr;
    QShortcut *m_shortcut = nullptr;
};
