#pragma once

#include <QWidget>

class BaseGeometryViewer;
class Document;
class MotorGeometryScene;

// The window of one open project in the main window's document area: it owns
// the project's Document and shows the whole motor cross-section.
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

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void updateTitle();

    Document *m_document = nullptr;
    MotorGeometryScene *m_scene = nullptr;
    BaseGeometryViewer *m_viewer = nullptr;
};
