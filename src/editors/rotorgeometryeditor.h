#pragma once

#include "editors/scriptgeometryeditor.h"

namespace Ui {
class RotorGeometryEditor;
}

// The rotor part of the geometry editor: the rotor script's own parameter
// form, edited with undo on the rotor page, and the button of its user guide.
class RotorGeometryEditor : public ScriptGeometryEditor
{
    Q_OBJECT
public:
    explicit RotorGeometryEditor(QWidget *parent = nullptr);
    ~RotorGeometryEditor() override;

public Q_SLOTS:
    // Lets the script adjust its form (ranges, enabled states, dependent values).
    void updateRotorUI();

protected:
    bool isScriptLoaded() const override;
    const char *formFactoryName() const override { return "createRotorUI"; }
    void updateScriptUI() override { updateRotorUI(); }
    ScriptObject *scriptObject() const override;
    QString scriptName() const override;
    const GeometryScriptList &catalogue() const override;
    Document::Mode editableMode() const override { return Document::Mode::GeometryRotor; }
    void connectSide(Document *document) override;
    void reportMissingEditor(const QString &name) const override;
    void reportMultipleEditors(const QString &name) const override;
    void reportEdit(const QString &name) const override;

private:
    Ui::RotorGeometryEditor *ui;
};
