#pragma once

#include "core/document.h"
#include "views/basegeometryeditor.h"

#include <QPointer>

class GeometryScriptList;
class QFrame;
class QToolButton;
class ScriptObject;

// What the rotor and stator script editors share: the panel that lets the
// side's geometry script build its own parameter form inside the settings
// frame, binds every widget named like a script variable to that variable
// through the widget's USER property, turns each edit into one undo step,
// shows every change of a variable (undo, redo, the console, a reload) in its
// widget, lets the widgets be edited only on the side's own page, and opens the
// script's user guide.  RotorGeometryEditor and StatorGeometryEditor say which
// side it edits.
class ScriptGeometryEditor : public BaseGeometryEditor
{
    Q_OBJECT
public:
    ~ScriptGeometryEditor() override;

    // Binds the editor to a document (null unbinds it) and builds its form.
    void setDocument(Document *document);
    Document *document() const { return m_document; }

    // Empties the settings frame and asks the script for a new form.
    void rebuildEditors();
    // Shows a changed script variable in its widget.
    void updateEditor(const QString &name, const QVariant &value);
    // Enables the bound widgets only where the side can be edited now.
    void updateEnabled();
    // Opens the user guide of the side's script.
    void showUserGuide();

    QFrame *settingsFrame() const { return m_widgetSetting; }
    QToolButton *guideButton() const { return m_buttonManual; }
    // The widgets bound by the last rebuild, in the order they were found.
    QList<QWidget *> boundWidgets() const;

protected:
    explicit ScriptGeometryEditor(QWidget *parent);

    // Takes the form's settings frame and guide button.
    void setupForm(QFrame *widgetSetting, QToolButton *buttonManual);
    // Calls the script form's updateUI with the form object as `this`.
    void callScriptFormUpdate(const char *formObjectName);

    virtual bool isScriptLoaded() const = 0;
    virtual const char *formFactoryName() const = 0;
    virtual void updateScriptUI() = 0;
    virtual ScriptObject *scriptObject() const = 0;
    virtual QString scriptName() const = 0;
    virtual const GeometryScriptList &catalogue() const = 0;
    virtual Document::Mode editableMode() const = 0;
    // Connects the side's script signals of the document to the editor.
    virtual void connectSide(Document *document) = 0;
    virtual void reportMissingEditor(const QString &name) const = 0;
    virtual void reportMultipleEditors(const QString &name) const = 0;
    virtual void reportEdit(const QString &name) const = 0;

private Q_SLOTS:
    void widgetVariableChanged();

private:
    void clearSettings();

    QPointer<Document> m_document;
    QFrame *m_widgetSetting = nullptr;
    QToolButton *m_buttonManual = nullptr;
    // Where the widgets of a torn-down form wait for their deletion, out of the
    // settings frame.
    QWidget *m_retired = nullptr;
    QList<QPointer<QWidget>> m_bound;
    // Set while a variable's value is written into its widget.
    bool m_showingVariable = false;
};
