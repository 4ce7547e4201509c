#include "editors/mesheditor.h"

#include "core/commandsetpropertyobject.h"
#include "core/document.h"
#include "core/undocommand.h"
#include "mesh/meshstatistics.h"

#include "ui_mesheditor.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QSignalBlocker>

#include <limits>

MeshEditor::MeshEditor(Document *document, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MeshEditor)
    , m_document(document)
{
    ui->setupUi(this);
    // As many decimals as the document keeps: a typed 0.3801 is not cut to 0.3.
    ui->editSizeBound->setRange(0.1, std::numeric_limits<double>::max(), 15);
    for (QWidget *w : {static_cast<QWidget *>(ui->comboBoxNumberLayersAirGap),
                       static_cast<QWidget *>(ui->comboBoxAirgapMeshQuality),
                       static_cast<QWidget *>(ui->comboBoxBoundaryConditions),
                       static_cast<QWidget *>(ui->spinBoxAirgapMeshSlices)})
        w->installEventFilter(this);
    if (!document)
        return;

    // A number typed into a spin box is one edit, made when it is confirmed
    // (Return, leaving the field), not one per key.
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        box->setKeyboardTracking(false);
    connect(ui->editSizeBound, &NumberEdit::valueEditingFinished, this,
            [this](double value) { m_document->pushSetProperty(QStringLiteral("sizeBoundMesh"), value); });
    connect(ui->checkBoxAutoSizeBound, &QCheckBox::toggled, this, &MeshEditor::pushAutoSizeBoundMesh);
    connect(ui->comboBoxNumberLayersAirGap, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        m_document->pushSetProperty(QStringLiteral("airgapNumberLayers"),
                                    ui->comboBoxNumberLayersAirGap->currentText().toInt());
    });
    connect(ui->comboBoxAirgapMeshQuality, &AirgapMeshQualityComboBox::currentValueChanged, this,
            [this](double value) { m_document->pushSetProperty(QStringLiteral("airgapMeshQuality"), value); });
    connect(ui->checkBoxRefineMeshInAirgap, &QCheckBox::toggled, this,
            [this](bool checked) { m_document->pushSetProperty(QStringLiteral("refineMeshInAirgap"), checked); });
    connect(ui->spinBoxAirgapMeshSlices, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { m_document->pushSetProperty(QStringLiteral("airgapMeshSlices"), value); });
    connect(ui->buttonAuto, &QCheckBox::toggled, this, [this](bool checked) {
        m_document->setBoundaryConditionMode(checked ? Document::Automatic : Document::Manual);
    });
    connect(ui->comboBoxBoundaryConditions, &BoundaryConditionComboBox::currentValueChanged, this,
            [this](Document::BoundaryCondition value) { m_document->setBoundaryCondition(value); });

    connect(document, &Document::autoSizeBoundMeshChanged, this, &MeshEditor::refreshAutoSizeBoundMesh);
    connect(document, &Document::sizeBoundMeshChanged, this, &MeshEditor::refreshSizeBoundMesh);
    connect(document, &Document::airgapNumberLayersChanged, this, &MeshEditor::refreshAirgapNumberLayers);
    connect(document, &Document::airgapMeshQualityChanged, this, &MeshEditor::refreshAirgapMeshQuality);
    connect(document, &Document::refineMeshInAirgapChanged, this, &MeshEditor::refreshRefineMeshInAirgap);
    connect(document, &Document::airgapMeshSlicesChanged, this, &MeshEditor::refreshAirgapMeshSlices);
    connect(document, &Document::boundaryConditionModeChanged, this, &MeshEditor::refreshBoundaryConditions);
    connect(document, &Document::boundaryConditionChanged, this, &MeshEditor::refreshBoundaryConditions);
    connect(document, &Document::generateMotorGeometryFinished, this, &MeshEditor::refreshBoundaryConditions);
    connect(document->winding(), &Winding::layoutCoilsChanged, this, &MeshEditor::refreshBoundaryConditions);
    connect(document, &Document::documentLoaded, this, &MeshEditor::refreshAll);
    // A refused edit leaves no field showing a value the model does not hold.
    connect(document, &Document::editRefused, this, &MeshEditor::refreshAll);
    connect(document, &Document::meshChanged, this, &MeshEditor::updateState);
    // A build starts from an empty mesh: the figures of the old one go.
    connect(document, &Document::buildingMeshChanged, this, &MeshEditor::updateState);
    connect(document, &Document::modeChanged, this, &MeshEditor::updateState);
    connect(document, &Document::modifiedChanged, this, &MeshEditor::updateState);
    connect(document, &Document::readonlyChanged, this, &MeshEditor::updateState);
    connect(document, &Document::dataMAChanged, this, &MeshEditor::updateState);
    connect(document, &Document::slaveChanged, this, &MeshEditor::updateState);
    connect(document, &Document::generateMotorGeometryStarted, this, &MeshEditor::updateState);
    connect(document, &Document::generateMotorGeometryFinished, this, &MeshEditor::updateState);
}

MeshEditor::~MeshEditor()
{
    delete ui;
}

bool MeshEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Scrolling the panel never changes a value.
    if (event->type() == QEvent::Wheel)
        return true;
    return QWidget::eventFilter(watched, event);
}

void MeshEditor::pushAutoSizeBoundMesh(bool checked)
{
    if (checked == m_document->autoSizeBoundMesh())
        return;
    auto *command = new UndoCommand(
        tr("Set %1.autoSizeBoundMesh to '%2'").arg(m_document->objectName(), QVariant(checked).toString()));
    new CommandSetPropertyObject(m_document, "sizeBoundMesh", m_document->sizeBoundMesh(), command);
    new CommandSetPropertyObject(m_document, "autoSizeBoundMesh", checked, command);
    m_document->pushUndoCommand(command);
}

void MeshEditor::refreshAll()
{
    refreshAutoSizeBoundMesh();
    refreshSizeBoundMesh();
    refreshAirgapNumberLayers();
    refreshAirgapMeshQuality();
    refreshRefineMeshInAirgap();
    refreshAirgapMeshSlices();
    refreshBoundaryConditions();
}

void MeshEditor::refreshAutoSizeBoundMesh()
{
    {
        const QSignalBlocker blocker(ui->checkBoxAutoSizeBound);
        ui->checkBoxAutoSizeBound->setChecked(m_document->autoSizeBoundMesh());
    }
    updateState();
}

void MeshEditor::refreshSizeBoundMesh()
{
    {
        const QSignalBlocker blocker(ui->editSizeBound);
        ui->editSizeBound->setValue(m_document->sizeBoundMesh());
    }
    updateState();
}

void MeshEditor::refreshAirgapNumberLayers()
{
    {
        const QSignalBlocker blocker(ui->comboBoxNumberLayersAirGap);
        const int index = ui->comboBoxNumberLayersAirGap->findText(QString::number(m_document->airgapNumberLayers()));
        if (index >= 0)
            ui->comboBoxNumberLayersAirGap->setCurrentIndex(index);
    }
    updateState();
}

void MeshEditor::refreshAirgapMeshQuality()
{
    {
        const QSignalBlocker blocker(ui->comboBoxAirgapMeshQuality);
        ui->comboBoxAirgapMeshQuality->setCurrentValue(m_document->airgapMeshQuality());
    }
    updateState();
}

void MeshEditor::refreshRefineMeshInAirgap()
{
    {
        const QSignalBlocker blocker(ui->checkBoxRefineMeshInAirgap);
        ui->checkBoxRefineMeshInAirgap->setChecked(m_document->refineMeshInAirgap());
    }
    updateState();
}

void MeshEditor::refreshAirgapMeshSlices()
{
    {
        const QSignalBlocker blocker(ui->spinBoxAirgapMeshSlices);
        ui->spinBoxAirgapMeshSlices->setValue(m_document->airgapMeshSlices());
    }
    updateState();
}

void MeshEditor::refreshBoundaryConditions()
{
    ui->buttonAuto->setChecked(m_document->boundaryConditionMode() == Document::Automatic);
    ui->comboBoxBoundaryConditions->updateItems(m_document->automaticBoundaryCondition(),
                                                m_document->rotorNumberPolePairs());
    ui->comboBoxBoundaryConditions->setCurrentValue(m_document->boundaryCondition());
    updateState();
}

void MeshEditor::updateState()
{
    const bool locked = m_document->isGeneratingMotorGeometry() || m_document->isReadonly()
        || m_document->hasSimulationData();
    ui->checkBoxAutoSizeBound->setEnabled(!locked);
    ui->editSizeBound->setEnabled(!locked && !m_document->autoSizeBoundMesh());
    for (QWidget *w : {static_cast<QWidget *>(ui->comboBoxNumberLayersAirGap),
                       static_cast<QWidget *>(ui->comboBoxAirgapMeshQuality),
                       static_cast<QWidget *>(ui->checkBoxRefineMeshInAirgap),
                       static_cast<QWidget *>(ui->spinBoxAirgapMeshSlices), static_cast<QWidget *>(ui->buttonAuto)})
        w->setEnabled(!locked);
    ui->comboBoxBoundaryConditions->setEnabled(!locked && m_document->boundaryConditionMode() == Document::Manual);

    const MeshStatistics s = meshStatistics(m_document->cdt());
    ui->labelNumberVertices->setText(QString::number(s.vertices));
    ui->labelNumberEdges->setText(QString::number(s.edges));
    ui->labelNumberTriangles->setText(QString::number(s.triangles));
}
