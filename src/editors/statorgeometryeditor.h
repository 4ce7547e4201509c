#pragma once

#include "editors/scriptgeometryeditor.h"

namespace Ui {
class StatorGeometryEditor;
}

// The stator part of the geometry editor: the stator script's own parameter
// form, edited with undo on the stator page, and the button of its user guide.
class StatorGeometryEditor : public ScriptGeometryEditor
{
    Q_OBJECT
public:
    explicit StatorGeometryEditor(QWidget *parent = nullptr);
    ~StatorGeometryEditor() override;

public Q_SLOTS:
    // Lets the script adjust its form (ranges, enabled states, dependent values).
    void updateStatorUI();

protected:
    bool isScriptLoaded() const override;
    const char *formFactoryName() const override { return "createStatorUI"; }
    void updateScriptUI() override { updateStatorUI(); }
    ScriptObject *scriptObject() const override;
    QString scriptName() const override;
    const GeometryScriptList &catalogue() const override;
    Document::Mode editableMode() const override { return Document::Mode::GeometryStator; }
    void connectSide(Document *document) override;
    void reportMissingEditor(const QString &name) const override;
    void reportMultipleEditors(const QString &name) const override;
    void reportEdit(const QString &name) const override;

private:
    Ui::StatorGeometryEditor *ui;
};
