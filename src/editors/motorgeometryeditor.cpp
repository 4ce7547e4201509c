#include "editors/motorgeometryeditor.h"

#include "core/document.h"
#include "core/geometrysource.h"
#include "base/messagebox.h"
#include "base/modellimits.h"
#include "editors/editorsresources.h"
#include "materials/materials.h"
#include "scripting/geometryscriptlist.h"
#include "winding/winding.h"
#include "views/stylebackground.h"

#include "ui_motorgeometryeditor.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>

#include <initializer_list>
#include <limits>

namespace {

const char HideStatorEditHintKey[] = "Settings/HideStatorEditHint";
const char HideRotorEditHintKey[] = "Settings/HideRotorEditHint";

void setEditValue(NumberEdit *edit, double value)
{
    const QSignalBlocker blocker(edit);
    edit->setValue(value);
}

void setSpinValue(QSpinBox *spin, int value)
{
    const QSignalBlocker blocker(spin);
    spin->setValue(value);
}

// A tool button at least as wide as its text and icon: its row may be narrow.
void keepTextWhole(QToolButton *button)
{
    button->setMinimumSize(QSize(95, 25).expandedTo(button->sizeHint()));
}

void enableWidgets(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *widget : widgets)
        widget->setEnabled(enabled);
}

} // namespace

MotorGeometryEditor::MotorGeometryEditor(Document *document, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MotorGeometryEditor)
    , m_document(document)
{
    initEditorsResources();
    ui->setupUi(this);
    fillMachineTypes();
    ui->widgetStatorEditor->setDocument(document);
    ui->widgetStatorGeometrySource->setScripts(statorScripts());
    ui->widgetRotorEditor->setDocument(document);
    ui->widgetRotorGeometrySource->setScripts(rotorScripts());

    const double largest = std::numeric_limits<double>::max();
    for (NumberEdit *edit : {ui->editStatorOuterDiameter, ui->editStatorInnerDiameter, ui->editAirGap,
                             ui->editRotorOuterDiameter, ui->editRotorInnerDiameter, ui->editLaminationLength})
        edit->setRange(0, largest, 15);
    ui->editAxialStatorSkew->setRange(-45, 45, 5);
    ui->editAxialRotorSkew->setRange(-45, 45, 5);

    connectWidgets();
    connectDocument();
    installWheelFilter();
    // A document that is already loaded is shown at once; a new one follows
    // when its loading ends.
    updateFromDocument();
}

MotorGeometryEditor::~MotorGeometryEditor()
{
    delete ui;
}

void MotorGeometryEditor::refuseValue(NumberEdit *edit, double current, const QString &reason)
{
    showWarning(reason, this);
    setEditValue(edit, current);
}

bool MotorGeometryEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel)
        return true;
    return QWidget::eventFilter(watched, event);
}

void MotorGeometryEditor::installWheelFilter()
{
    for (QComboBox *box : findChildren<QComboBox *>())
        box->installEventFilter(this);
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        box->installEventFilter(this);
}

void MotorGeometryEditor::fillMachineTypes()
{
    const QSignalBlocker blocker(ui->comboBoxMachineType);
    ui->comboBoxMachineType->clear();
    for (Document::MachineType type : {Document::MachineType::InnerRotor, Document::MachineType::OuterRotor})
        ui->comboBoxMachineType->addItem(QIcon(), machineTypeName(type), QVariant::fromValue(type));
}

void MotorGeometryEditor::connectWidgets()
{
    // A number typed into a spin box is one edit, made when it is confirmed
    // (Return, leaving the field), not one per key.
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        box->setKeyboardTracking(false);
    connect(ui->comboBoxMachineType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MotorGeometryEditor::setMachineType);
    connect(ui->spinBoxStatorSlots, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        if (m_document)
            m_document->pushSetProperty(QStringLiteral("statorNumberSlots"), value);
    });
    auto pushDouble = [this](NumberEdit *edit, const char *name) {
        connect(edit, &NumberEdit::valueEditingFinished, this, [this, edit, name](double value) {
            if (!m_document)
                return;
            if (QByteArray(name).endsWith("Diameter") && value > ModelLimits::kMaximumDiameter) {
                refuseValue(edit, m_document->property(name).toDouble(),
                            tr("%1 mm is more than the largest diameter of %2 mm.")
                                .arg(QString::number(value, 'g', 6),
                                     QString::number(ModelLimits::kMaximumDiameter, 'g', 6)));
                return;
            }
            m_document->pushSetProperty(QLatin1String(name), value);
        });
    };
    pushDouble(ui->editStatorOuterDiameter, "statorOuterDiameter");
    pushDouble(ui->editStatorInnerDiameter, "statorInnerDiameter");
    pushDouble(ui->editRotorOuterDiameter, "rotorOuterDiameter");
    pushDouble(ui->editRotorInnerDiameter, "rotorInnerDiameter");
    pushDouble(ui->editLaminationLength, "laminationLength");
    pushDouble(ui->editAxialStatorSkew, "axialStatorSkew");
    pushDouble(ui->editAxialRotorSkew, "axialRotorSkew");
    connect(ui->comboBoxStatorNumberSlotLayers, &NumberSlotLayersComboBox::currentValueChanged, this,
            [this](int layers) {
                if (m_document)
                    m_document->pushSetWindingProperty(QStringLiteral("numberLayers"), layers);
            });
    connect(ui->comboBoxStatorSlotLayersOrientation, &SlotLayersOrientationComboBox::currentValueChanged, this,
            [this](Winding::LayersOrientation orientation) {
                if (m_document)
                    m_document->pushSetWindingProperty(QStringLiteral("layersOrientation"),
                                                       QVariant::fromValue(orientation));
            });
    connect(ui->widgetStatorGeometrySource, &GeometrySourceWidget::sourceChanged, this,
            &MotorGeometryEditor::setStatorScript);
    connect(ui->widgetStatorGeometrySource, &GeometrySourceWidget::importFromDxf, this,
            &MotorGeometryEditor::importStatorDxf);
    connect(ui->spinBoxRotorPolePairs, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        if (m_document)
            m_document->pushSetProperty(QStringLiteral("rotorNumberPolePairs"), value);
    });
    connect(ui->editAirGap, &NumberEdit::valueEditingFinished, this, &MotorGeometryEditor::setAirgap);
    connect(ui->widgetRotorGeometrySource, &GeometrySourceWidget::sourceChanged, this,
            &MotorGeometryEditor::setRotorScript);
    connect(ui->widgetRotorGeometrySource, &GeometrySourceWidget::importFromDxf, this,
            &MotorGeometryEditor::importRotorDxf);
    connect(ui->spinBoxNumberMagnetSegments, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        if (m_document)
            m_document->pushSetMaterialsProperty(QStringLiteral("rotorMagnetSegmentsAxialDirection"), value);
    });
    connect(ui->buttonEditStator, &QToolButton::clicked, this, &MotorGeometryEditor::setStatorEditMode);
    connect(ui->buttonEditRotor, &QToolButton::clicked, this, &MotorGeometryEditor::setRotorEditMode);
    connect(ui->buttonHideEditStatorHint, &QToolButton::clicked, this, &MotorGeometryEditor::hideStatorEditHint);
    connect(ui->buttonHideEditRotorHint, &QToolButton::clicked, this, &MotorGeometryEditor::hideRotorEditHint);
}

void MotorGeometryEditor::connectDocument()
{
    Document *document = m_document;
    if (!document)
        return;
    connect(document, &Document::machineTypeChanged, this, [this](Document::MachineType type) {
        {
            const QSignalBlocker blocker(ui->comboBoxMachineType);
            ui->comboBoxMachineType->setCurrentIndex(ui->comboBoxMachineType->findData(QVariant::fromValue(type)));
        }
        ui->widgetStatorGeometrySource->setMachineType(type);
        ui->widgetRotorGeometrySource->setMachineType(type);
        updateState();
    });
    connect(document, &Document::statorNumberSlotsChanged, this, [this](uint count) {
        setSpinValue(ui->spinBoxStatorSlots, int(count));
        updateState();
    });
    auto showDouble = [this, document](void (Document::*signal)(double), NumberEdit *edit) {
        connect(document, signal, this, [this, edit](double value) {
            setEditValue(edit, value);
            updateState();
        });
    };
    showDouble(&Document::statorOuterDiameterChanged, ui->editStatorOuterDiameter);
    showDouble(&Document::statorInnerDiameterChanged, ui->editStatorInnerDiameter);
    showDouble(&Document::airgapChanged, ui->editAirGap);
    showDouble(&Document::rotorOuterDiameterChanged, ui->editRotorOuterDiameter);
    showDouble(&Document::rotorInnerDiameterChanged, ui->editRotorInnerDiameter);
    showDouble(&Document::laminationLengthChanged, ui->editLaminationLength);
    showDouble(&Document::axialStatorSkewChanged, ui->editAxialStatorSkew);
    showDouble(&Document::axialRotorSkewChanged, ui->editAxialRotorSkew);
    connect(document, &Document::rotorNumberPolePairsChanged, this, [this](int pairs) {
        setSpinValue(ui->spinBoxRotorPolePairs, pairs);
        updateState();
    });
    connect(document->winding(), &Winding::numberLayersChanged, this, [this](int layers) {
        {
            const QSignalBlocker blocker(ui->comboBoxStatorNumberSlotLayers);
            ui->comboBoxStatorNumberSlotLayers->updateItems(layers);
        }
        ui->widgetStatorEditor->updateStatorUI();
        updateState();
    });
    connect(document->winding(), &Winding::layersOrientationChanged, this,
            [this](Winding::LayersOrientation orientation) {
                {
                    const QSignalBlocker blocker(ui->comboBoxStatorSlotLayersOrientation);
                    ui->comboBoxStatorSlotLayersOrientation->setCurrentValue(orientation);
                }
                ui->widgetStatorEditor->updateStatorUI();
                updateState();
            });
    connect(document->materials(), &Materials::rotorMagnetSegmentsAxialDirectionChanged, this, [this](int segments) {
        setSpinValue(ui->spinBoxNumberMagnetSegments, segments);
        updateState();
    });
    connect(document, &Document::statorScriptChanged, this, [this](const QString &source) {
        ui->widgetStatorGeometrySource->setSource(source);
        updateState();
    });
    connect(document, &Document::rotorScriptChanged, this, [this](const QString &source) {
        ui->widgetRotorGeometrySource->setSource(source);
        updateState();
    });

    connect(document, &Document::modeChanged, this, &MotorGeometryEditor::updateState);
    connect(document, &Document::modifiedChanged, this, &MotorGeometryEditor::updateState);
    connect(document, &Document::readonlyChanged, this, &MotorGeometryEditor::updateState);
    connect(document, &Document::dataMAChanged, this, &MotorGeometryEditor::updateState);
    connect(document, &Document::slaveChanged, this, &MotorGeometryEditor::updateState);
    connect(document, &Document::generateMotorGeometryStarted, this, &MotorGeometryEditor::updateState);
    connect(document, &Document::generateMotorGeometryFinished, this, &MotorGeometryEditor::updateState);
    // A script file changed on disk may now load, or fail to.
    connect(document, &Document::statorScriptLoaded, this, &MotorGeometryEditor::updateState);
    connect(document, &Document::rotorScriptLoaded, this, &MotorGeometryEditor::updateState);
    connect(document, &Document::documentLoaded, this, &MotorGeometryEditor::updateFromDocument);
    connect(document, &Document::editRefused, this, &MotorGeometryEditor::updateFromDocument);
    connect(document, &Document::geometryErrorsChanged, this, &MotorGeometryEditor::updateErrorMarks);
    connect(document, &Document::statorMaterialErrorsChanged, this, &MotorGeometryEditor::updateErrorMarks);
    connect(document, &Document::rotorMaterialErrorsChanged, this, &MotorGeometryEditor::updateErrorMarks);
}

// Every field from the model, each written with its signals blocked: loading
// never echoes a value back into the undo history, not even one a field
// cannot show (a slot count below the spin box's minimum).
void MotorGeometryEditor::updateFromDocument()
{
    Document *document = m_document;
    if (!document)
        return;
    const Document::MachineType type = document->machineType();
    {
        const QSignalBlocker blocker(ui->comboBoxMachineType);
        ui->comboBoxMachineType->setCurrentIndex(ui->comboBoxMachineType->findData(QVariant::fromValue(type)));
    }
    setSpinValue(ui->spinBoxStatorSlots, document->statorNumberSlots());
    setEditValue(ui->editStatorInnerDiameter, document->statorInnerDiameter());
    setEditValue(ui->editStatorOuterDiameter, document->statorOuterDiameter());
    {
        const QSignalBlocker blocker(ui->comboBoxStatorNumberSlotLayers);
        ui->comboBoxStatorNumberSlotLayers->updateItems(document->winding()->numberLayers());
    }
    {
        const QSignalBlocker blocker(ui->comboBoxStatorSlotLayersOrientation);
        ui->comboBoxStatorSlotLayersOrientation->setCurrentValue(document->winding()->layersOrientation());
    }
    {
        const QSignalBlocker blocker(ui->widgetStatorGeometrySource);
        ui->widgetStatorGeometrySource->setMachineType(type);
        ui->widgetStatorGeometrySource->setSource(document->statorScript());
    }
    setEditValue(ui->editAirGap, document->airgap());
    setEditValue(ui->editRotorOuterDiameter, document->rotorOuterDiameter());
    setEditValue(ui->editRotorInnerDiameter, document->rotorInnerDiameter());
    setSpinValue(ui->spinBoxRotorPolePairs, document->rotorNumberPolePairs());
    {
        const QSignalBlocker blocker(ui->widgetRotorGeometrySource);
        ui->widgetRotorGeometrySource->setMachineType(type);
        ui->widgetRotorGeometrySource->setSource(document->rotorScript());
    }
    setEditValue(ui->editLaminationLength, document->laminationLength());
    setEditValue(ui->editAxialStatorSkew, document->axialStatorSkew());
    setEditValue(ui->editAxialRotorSkew, document->axialRotorSkew());
    setSpinValue(ui->spinBoxNumberMagnetSegments, document->materials()->rotorMagnetSegmentsAxialDirection());
    updateState();
    updateErrorMarks();
}

void MotorGeometryEditor::updateState()
{
    Document *document = m_document;
    if (!document)
        return;
    const bool readonly = document->isReadonly();
    const bool simulationData = document->hasSimulationData();
    const bool editable = !document->isGeneratingMotorGeometry() && !readonly && !simulationData;
    const bool statorImported = isDxfOrMatSource(document->statorScript());
    const bool rotorImported = isDxfOrMatSource(document->rotorScript());
    const Document::Mode mode = document->mode();
    const bool motorMode = mode == Document::Mode::GeometryMotor;
    const bool validStator = document->hasValidStatorDiameters();
    const bool validRotor = document->hasValidRotorDiameters();
    const bool statorLoaded = document->isStatorScriptLoaded();
    const bool rotorLoaded = document->isRotorScriptLoaded();
    const QSettings settings;
    const bool hideStatorHint = settings.value(QLatin1String(HideStatorEditHintKey)).toBool();
    const bool hideRotorHint = settings.value(QLatin1String(HideRotorEditHintKey)).toBool();

    enableWidgets({ui->spinBoxStatorSlots, ui->editStatorOuterDiameter, ui->editStatorInnerDiameter,
                   ui->comboBoxStatorNumberSlotLayers, ui->comboBoxStatorSlotLayersOrientation},
                  editable && !statorImported);
    ui->widgetStatorGeometrySource->setEnabled(editable);
    ui->widgetRotorGeometrySource->setEnabled(editable);
    const bool twoLayers = document->winding()->numberLayers() == 2;
    ui->labelStatorSlotLayersOrientation->setVisible(twoLayers);
    ui->comboBoxStatorSlotLayersOrientation->setVisible(twoLayers);
    ui->widgetStatorEditor->setVisible(statorLoaded);
    updateStatorButtons();
    ui->buttonEditStator->setEnabled(validStator && editable);
    ui->frameEditStatorHint->setVisible(!hideStatorHint && !statorImported && statorLoaded && motorMode && validStator
                                        && !readonly && !simulationData);
    const QString statorSheet = !statorImported && statorLoaded
        ? QStringLiteral("QWidget#panelStatorGeometryEditor { background-color: rgb(250, 250, 250);}")
        : QString();
    setStyleSheetIfChanged(ui->panelStatorGeometryEditor, statorSheet);
    ui->groupBoxStatorSetting->setVisible(motorMode || mode == Document::Mode::GeometryStator);

    enableWidgets({ui->spinBoxRotorPolePairs, ui->editRotorOuterDiameter, ui->editRotorInnerDiameter},
                  editable && !rotorImported);
    ui->editAirGap->setEnabled(editable && !(statorImported && rotorImported));
    ui->widgetRotorEditor->setVisible(rotorLoaded);
    updateRotorButtons();
    ui->buttonEditRotor->setEnabled(validRotor && editable);
    ui->frameEditRotorHint->setVisible(!hideRotorHint && !rotorImported && rotorLoaded && motorMode && validRotor
                                       && !readonly && !simulationData);
    const QString rotorSheet = !rotorImported && rotorLoaded
        ? QStringLiteral("QWidget#panelRotorGeometryEditor { background-color: rgb(250, 250, 250);}")
        : QString();
    setStyleSheetIfChanged(ui->panelRotorGeometryEditor, rotorSheet);
    ui->groupBoxRotorSetting->setVisible(motorMode || mode == Document::Mode::GeometryRotor);

    ui->comboBoxMachineType->setEnabled(motorMode && editable);
    ui->groupBoxAxialDimensions->setVisible(motorMode);
    enableWidgets({ui->editLaminationLength, ui->editAxialStatorSkew, ui->editAxialRotorSkew,
                   ui->spinBoxNumberMagnetSegments},
                  editable);

    const int slotCount = document->statorNumberSlots();
    const QString skewHint =
        slotCount >= 1 ? tr("Hint: skew angle of %1 corresponds to skewing by one stator slot pitch")
                         .arg(QString::number(360.0 / slotCount, 'g', 6))
                   : QString();
    for (QWidget *widget : std::initializer_list<QWidget *>{ui->labelAxialStatorSkew, ui->editAxialStatorSkew,
                                                            ui->labelAxialRotorSkew, ui->editAxialRotorSkew})
        widget->setToolTip(skewHint);
}

void MotorGeometryEditor::updateErrorMarks()
{
    Document *document = m_document;
    if (!document)
        return;
    const QList<QLabel *> marks = {ui->exclamationStatorOuterDiameter, ui->exclamationStatorInnerDiameter,
                                   ui->exclamationRotorOuterDiameter, ui->exclamationRotorInnerDiameter,
                                   ui->exclamationAirGap};
    QList<QLabel *> shown;
    if (!document->hasValidStatorDiameters())
        shown = {ui->exclamationStatorOuterDiameter, ui->exclamationStatorInnerDiameter};
    else if (!document->hasValidRotorDiameters())
        shown = {ui->exclamationRotorOuterDiameter, ui->exclamationRotorInnerDiameter};
    else if (document->airgap() > 0)
        shown = {};
    else if (document->machineType() == Document::MachineType::InnerRotor)
        shown = {ui->exclamationAirGap, ui->exclamationStatorInnerDiameter, ui->exclamationRotorOuterDiameter};
    else
        shown = {ui->exclamationAirGap, ui->exclamationRotorInnerDiameter, ui->exclamationStatorOuterDiameter};
    const QString text = document->geometryErrorsText();
    for (QLabel *mark : marks) {
        const bool show = shown.contains(mark);
        mark->setVisible(show);
        if (show)
            mark->setToolTip(text);
    }
    // The length the losses and the weights scale with: marked while the
    // document reports it unset.
    const bool noLength = (document->geometryErrors() & GeometryError::LaminationLength) != 0;
    ui->exclamationLaminationLength->setVisible(noLength);
    ui->exclamationLaminationLength->setToolTip(
        noLength ? geometryErrorText(GeometryError::LaminationLength) : tr("Lamination length is not assigned"));
}

void MotorGeometryEditor::setStatorEditMode(bool checked)
{
    if (!m_document)
        return;
    if (checked)
        m_scrollPosition = ui->scrollArea->verticalScrollBar()->value();
    m_document->setMode(checked ? Document::Mode::GeometryStator : Document::Mode::GeometryMotor);
    updateState();
    if (!checked)
        QTimer::singleShot(0, this, &MotorGeometryEditor::restoreScrollPosition);
}

void MotorGeometryEditor::setRotorEditMode(bool checked)
{
    if (!m_document)
        return;
    if (checked)
        m_scrollPosition = ui->scrollArea->verticalScrollBar()->value();
    m_document->setMode(checked ? Document::Mode::GeometryRotor : Document::Mode::GeometryMotor);
    updateState();
    if (!checked)
        QTimer::singleShot(0, this, &MotorGeometryEditor::restoreScrollPosition);
}

void MotorGeometryEditor::restoreScrollPosition()
{
    ui->scrollArea->verticalScrollBar()->setValue(m_scrollPosition);
}

void MotorGeometryEditor::updateStatorButtons()
{
    if (!m_document)
        return;
    const bool editing = m_document->mode() == Document::Mode::GeometryStator;
    const bool imported = isDxfOrMatSource(m_document->statorScript());
    QToolButton *button = ui->buttonEditStator;
    if (editing) {
        button->setText(imported ? tr("Exit stator viewer") : tr("Exit stator editor"));
        button->setToolTip(QString());
        button->setIcon(QIcon(QStringLiteral(":/arrow_undo.png")));
    } else if (imported) {
        button->setText(tr("View stator"));
        button->setIcon(QIcon(QStringLiteral(":/eye.png")));
        button->setToolTip(tr("Open stator geometry viewer"));
    } else {
        button->setText(tr("Edit stator"));
        button->setIcon(QIcon(QStringLiteral(":/pencil.png")));
        button->setToolTip(tr("Open stator geometry editor"));
    }
    button->setChecked(editing);
    keepTextWhole(button);
}

void MotorGeometryEditor::updateRotorButtons()
{
    if (!m_document)
        return;
    const bool editing = m_document->mode() == Document::Mode::GeometryRotor;
    const bool imported = isDxfOrMatSource(m_document->rotorScript());
    QToolButton *button = ui->buttonEditRotor;
    if (editing) {
        button->setText(imported ? tr("Exit rotor viewer") : tr("Exit rotor editor"));
        button->setToolTip(QString());
        button->setIcon(QIcon(QStringLiteral(":/arrow_undo.png")));
    } else if (imported) {
        button->setText(tr("View rotor"));
        button->setIcon(QIcon(QStringLiteral(":/eye.png")));
        button->setToolTip(tr("Open rotor geometry viewer"));
    } else {
        button->setText(tr("Edit rotor"));
        button->setIcon(QIcon(QStringLiteral(":/pencil.png")));
        button->setToolTip(tr("Open rotor geometry editor"));
    }
    button->setChecked(editing);
    keepTextWhole(button);
}

void MotorGeometryEditor::hideStatorEditHint()
{
    QSettings().setValue(QLatin1String(HideStatorEditHintKey), true);
    updateState();
}

void MotorGeometryEditor::hideRotorEditHint()
{
    QSettings().setValue(QLatin1String(HideRotorEditHintKey), true);
    updateState();
}
