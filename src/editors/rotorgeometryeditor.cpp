#include "editors/rotorgeometryeditor.h"

#include "editors/editorsresources.h"
#include "scripting/geometryscriptlist.h"

#include "ui_rotorgeometryeditor.h"

#include <QDebug>

RotorGeometryEditor::RotorGeometryEditor(QWidget *parent)
    : ScriptGeometryEditor(parent)
    , ui(new Ui::RotorGeometryEditor)
{
    initEditorsResources();
    ui->setupUi(this);
    setupForm(ui->widgetSetting, ui->buttonManual);
}

RotorGeometryEditor::~RotorGeometryEditor()
{
    delete ui;
}

void RotorGeometryEditor::updateRotorUI()
{
    callScriptFormUpdate("rotorUI");
}

bool RotorGeometryEditor::isScriptLoaded() const
{
    return document() && document()->isRotorScriptLoaded();
}

ScriptObject *RotorGeometryEditor::scriptObject() const
{
    return document() ? document()->rotorScriptObject() : nullptr;
}

QString RotorGeometryEditor::scriptName() const
{
    return document() ? document()->rotorScript() : QString();
}

const GeometryScriptList &RotorGeometryEditor::catalogue() const
{
    return rotorScripts();
}

void RotorGeometryEditor::connectSide(Document *document)
{
    connect(document, &Document::rotorScriptLoaded, this, &RotorGeometryEditor::rebuildEditors);
    connect(document, &Document::rotorScriptChanged, this, &RotorGeometryEditor::rebuildEditors);
    connect(document, &Document::rotorPropertyChanged, this, &RotorGeometryEditor::updateEditor);
}

void RotorGeometryEditor::reportMissingEditor(const QString &name) const
{
    qWarning() << "Not found editor for rotor property:" << name;
}

void RotorGeometryEditor::reportMultipleEditors(const QString &name) const
{
    qCritical() << "Found multiplied editors for rotor property:" << name;
}

void RotorGeometryEditor::reportEdit(const QString &name) const
{
    qInfo() << "RotorGeometryEditor::widgetVariableChanged" << name;
}
