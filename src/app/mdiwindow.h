#pragma once

#include "core/document.h"

#include <QWidget>

class BaseGeometryViewer;
class MotorGeometryScene;
class QSplitter;
class QStackedWidget;
class QToolBox;

// The window of one open project in the main window's document area: it owns
// the project's Document, shows its three editors in a tool box (geometry,
// winding, mesh) and its five pages in a stack (motor, stator, rotor, winding,
// mesh), and keeps the editor, the page and the document's mode in step.
class MdiWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MdiWindow(QWidget *parent = nullptr);
    ~MdiWindow() override;

    Document *document() const { return m_document; }
    MotorGeometryScene *motorScene() const { return m_scene; }
    BaseGeometryViewer *motorViewer() const { return m_viewer; }

    // Reads a project file and generates its motor; false (the loader has said
    // why) when it cannot be read.
    bool loadFile(const QString &fileName);

    // The project's file name without its folder and last suffix.
    QString currentFileBaseName() const;

    // The page of a mode (its index in the page stack), or null.
    QWidget *page(Document::Mode mode) const;
    // The editor of a tool-box page: 0 geometry, 1 winding, 2 mesh.
    QWidget *editor(int index) const;

    // Shows the page of the mode and selects its editor without setting the
    // mode back.
    void showPage(Document::Mode mode);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createEditors();
    void createPageViewers();
    void addEditor(QWidget *editor, const QString &title, const QString &icon);
    void editorChanged(int index);
    void updateTitle();

    Document *m_document = nullptr;
    QSplitter *m_splitterHorizontal = nullptr;
    QToolBox *m_toolBoxEditors = nullptr;
    QStackedWidget *m_viewersWidget = nullptr;
    MotorGeometryScene *m_scene = nullptr;
    BaseGeometryViewer *m_viewer = nullptr;
};
