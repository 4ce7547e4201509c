#pragma once

#include "core/document.h"
#include "scripting/geometryscriptinfo.h"

#include <QList>
#include <QWidget>

class GeometryScriptList;
class QAction;
class QMenu;
class QToolButton;

// Where the stator or the rotor geometry comes from: a script of the catalogue,
// a DXF drawing to import, or nothing.  A tool button with a drop-down menu of
// the catalogue's scripts (their pictures as icons and tool tips, missing files
// marked and disabled, scripts of the other machine type hidden), the DXF
// import and Clear.  It only reports the user's choices; the motor editor turns
// them into undo steps and hands the model's source back through setSource.
class GeometrySourceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GeometrySourceWidget(QWidget *parent = nullptr);
    ~GeometrySourceWidget() override;

    // Takes a catalogue's entries and folder and rebuilds the menu.
    void setScripts(const GeometryScriptList &scripts);
    // Shows the scripts of a machine type; a selected script that does not
    // draw that type is dropped (sourceChanged with "").
    void setMachineType(Document::MachineType type);
    // Selects a source: "", an imported drawing's name, or a script of the
    // catalogue that draws the machine type.  A script the menu does not hold,
    // or one of the other machine type, is refused and logged.
    void setSource(const QString &source);

    QString source() const { return m_source; }
    Document::MachineType machineType() const { return m_machineType; }
    // Whether a source stays selected under a machine type: "" and imported
    // sources always, a script when the catalogue has it for that type.
    bool keepsSource(const QString &source, Document::MachineType type) const;

    QToolButton *button() const { return m_button; }
    QMenu *menu() const;
    QAction *importAction() const { return m_actionImport; }
    QAction *openFolderAction() const { return m_actionOpenFolder; }
    QAction *clearAction() const { return m_actionClear; }

Q_SIGNALS:
    // The source changed through the menu, Clear or setSource, or was dropped
    // by a change of the machine type.
    void sourceChanged(const QString &source);
    // The user chose a DXF file to import (".dxf" appended when typed without).
    void importFromDxf(const QString &fileName);

private:
    class Menu;

    void updateMenu();
    void updateButton();
    QAction *findScriptAction(const QString &source) const;
    void onScriptActionTriggered();
    void clearSource();
    void importDxf();
    void openScriptsFolder();
    // Opens a script of the catalogue with the desktop's application for it.
    void openScriptFile(const QString &script);
    void showButtonContextMenu(const QPoint &pos);
    void showMenuContextMenu(const QPoint &pos);
    void showScriptContextMenu(const QString &text, const QString &script);
    // The last component of the scripts folder, lower-cased: "stator" or "rotor".
    QString sideName() const;

    QList<GeometryScriptInfo> m_entries;
    QString m_folder;
    Document::MachineType m_machineType = Document::MachineType::UnknownType;
    QString m_source;
    Menu *m_menu = nullptr;
    QAction *m_actionImport = nullptr;
    QAction *m_actionOpenFolder = nullptr;
    QAction *m_actionClear = nullptr;
    QToolButton *m_button = nullptr;
};
