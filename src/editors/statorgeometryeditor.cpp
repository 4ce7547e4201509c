#include "editors/statorgeometryeditor.h"

#include "editors/editorsresources.h"
#include "scripting/geometryscriptlist.h"

#include "ui_statorgeometryeditor.h"

#include <QDebug>

StatorGeometryEditor::StatorGeometryEditor(QWidget *parent)
    : ScriptGeometryEditor(parent)
    , ui(new Ui::StatorGeometryEditor)
{
    initEditorsResources();
    ui->setupUi(this);
    setupForm(ui->widgetSetting, ui->buttonManual);
}

StatorGeometryEditor::~StatorGeometryEditor()
{
    delete ui;
}

void StatorGeometryEditor::updateStatorUI()
{
    callScriptFormUpdate("statorUI");
}

bool StatorGeometryEditor::isScriptLoaded() const
{
    return document() && document()->isStatorScriptLoaded();
}

ScriptObject *StatorGeometryEditor::scriptObject() const
{
    return document() ? document()->statorScriptObject() : nullptr;
}

QString StatorGeometryEditor::scriptName() const
{
    return document() ? document()->statorScript() : QString();
}

const GeometryScriptList &StatorGeometryEditor::catalogue() const
{
    return statorScripts();
}

void StatorGeometryEditor::connectSide(Document *document)
{
    connect(document, &Document::statorScriptLoaded, this, &StatorGeometryEditor::rebuildEditors);
    connect(document, &Document::statorScriptChanged, this, &StatorGeometryEditor::rebuildEditors);
    connect(document, &Document::statorPropertyChanged, this, &StatorGeometryEditor::updateEditor);
}

void StatorGeometryEditor::reportMissingEditor(const QString &name) const
{
    qCritical() << "Warning: not found editor for stator property:" << name;
}

void StatorGeometryEditor::reportMultipleEditors(const QString &name) const
{
    qCritical() << "Error: found multiplied editors for stator property:" << name;
}

void StatorGeometryEditor::reportEdit(const QString &name) const
{
    Q_UNUSED(name)
}
