#include "editors/windingeditor.h"

#include "core/commandsetpropertyobject.h"
#include "core/document.h"
#include "core/geometrysource.h"
#include "editors/harmonicfactorview.h"
#include "editors/layoutcoilsview.h"
#include "editors/editorsresources.h"
#include "geometry/subdomain.h"
#include "materials/abstractmaterial.h"
#include "views/workspace.h"

#include "ui_windingeditor.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QSignalBlocker>

#include <cfloat>
#include <cmath>
#include <numeric>

namespace {

const QString &invalidFieldStyleSheet()
{
    static const QString style = QStringLiteral("QLineEdit {border: 1px solid red;}");
    return style;
}

// Inside [0, 1]; 1 itself compared fuzzily; not a number is outside.
bool isUnitFraction(double value)
{
    if (std::isnan(value))
        return false;
    return (value >= 0 && value <= 1) || qFuzzyCompare(value, 1.0);
}

} // namespace

WindingEditor::WindingEditor(Document *document, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::WindingEditor)
    , m_document(document)
    , m_winding(document ? document->winding() : nullptr)
{
    initEditorsResources();
    ui->setupUi(this);
    ui->editWireDiameter->setRange(0.001, DBL_MAX, 15);
    ui->editCoilFillFactor->setRange(1e-6, 1, 15);
    ui->editSlotFillFactor->setRange(0, 1, 15);
    ui->editEndInductance->setRange(0, DBL_MAX, 15);
    ui->editPhaseResistance->setRange(0, DBL_MAX, 15);
    ui->labelEndInductanceNA->hide();
    ui->labelPhaseResistanceNA->hide();

    if (m_document && m_winding) {
        connectEdits();
        connectModel();
    }

    // Turning the wheel over the scrolling panel never changes a value.
    for (QComboBox *box : findChildren<QComboBox *>())
        box->installEventFilter(this);
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        box->installEventFilter(this);
}

WindingEditor::~WindingEditor()
{
    delete ui;
}

bool WindingEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel)
        return true;
    return QObject::eventFilter(watched, event);
}

// --- edits ---------------------------------------------------------------------

void WindingEditor::pushWinding(const char *name, const QVariant &value)
{
    if (m_document)
        m_document->pushSetWindingProperty(QString::fromLatin1(name), value);
}

void WindingEditor::pushDocument(const char *name, const QVariant &value)
{
    if (m_document)
        m_document->pushSetProperty(QString::fromLatin1(name), value);
}

void WindingEditor::connectEdits()
{
    // A number typed into a spin box is one edit, made when it is confirmed
    // (Return, leaving the field), not one per key.
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        box->setKeyboardTracking(false);
    connect(ui->spinBoxStatorSlots, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int n) { pushDocument("statorNumberSlots", n); });
    connect(ui->spinBoxRotorPolePairs, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int n) { pushDocument("rotorNumberPolePairs", n); });
    connect(ui->comboBoxWireDiameterMethod, &WireSizeMethodComboBox::currentValueChanged, this,
            [this](Winding::WireSizeMethod m) { pushWinding("wireSizeMethod", QVariant::fromValue(m)); });
    auto wireSize = [this](const QString &name) {
        pushWinding("wireSize", name);
        updateWidgets();
    };
    connect(ui->comboBoxWireAWG, &WireAwgComboBox::currentNameChanged, this, wireSize);
    connect(ui->comboBoxWireSWG, &WireSwgComboBox::currentNameChanged, this, wireSize);
    connect(ui->editWireDiameter, &NumberEdit::valueEditingFinished, this,
            [this](double d) { pushWinding("wireDiameter", d); });
    connect(ui->comboBoxStatorNumberSlotLayers, &NumberSlotLayersComboBox::currentValueChanged, this,
            [this](int n) { pushWinding("numberLayers", n); });
    connect(ui->comboBoxStatorSlotLayersOrientation, &SlotLayersOrientationComboBox::currentValueChanged, this,
            [this](Winding::LayersOrientation o) { pushWinding("layersOrientation", QVariant::fromValue(o)); });
    connect(ui->comboBoxWindingConnection, &WindingCircuitComboBox::currentValueChanged, this,
            [this](Winding::Circuit c) {
                pushWinding("circuit", QVariant::fromValue(c));
                updateWidgets();
            });
    auto intEdit = [this](QSpinBox *box, const char *name) {
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, [this, name](int n) {
            pushWinding(name, n);
            updateWidgets();
        });
    };
    intEdit(ui->spinBoxParallelPaths, "parallelPaths");
    intEdit(ui->spinBoxNumberTurns, "numberTurns");
    intEdit(ui->spinBoxStrandsConductor, "strandsConductor");
    connect(ui->editCoilFillFactor, &NumberEdit::valueEditingFinished, this,
            [this](double v) { pushWinding("coilFillFactor", v); });
    connect(ui->editSlotFillFactor, &NumberEdit::valueEditingFinished, this,
            [this](double v) { pushWinding("slotFillFactor", v); });
    connect(ui->spinBoxCoilSpan, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int n) { pushWinding("coilSpan", n); });
    connect(ui->buttonAutoCalcCoilSpan, &QCheckBox::toggled, this,
            [this](bool on) { pushWinding("autoCalcCoilSpan", on); });
    connect(ui->editEndAxialOverhang, &NumberEdit::valueEditingFinished, this,
            [this](double v) { pushWinding("endAxialOverhang", v); });
    connect(ui->buttonAutoCalcEndAxialOverhang, &QCheckBox::toggled, this,
            [this](bool on) { pushWinding("autoCalcEndAxialOverhang", on); });
    connect(ui->editEndInductance, &NumberEdit::valueEditingFinished, this,
            [this](double v) { pushWinding("endInductance", v); });
    connect(ui->buttonAutoCalcEndInductance, &QCheckBox::toggled, this,
            [this](bool on) { pushWinding("autoCalcEndInductance", on); });
    connect(ui->editPhaseResistance, &NumberEdit::valueEditingFinished, this,
            [this](double v) { pushWinding("phaseResistance", v); });
    connect(ui->buttonAutoCalcPhaseResistance, &QCheckBox::toggled, this,
            [this](bool on) { pushWinding("autoCalcPhaseResistance", on); });
    connect(ui->comboBoxLayoutCoilsMode, &ModeLayoutCoilsComboBox::currentValueChanged, this,
            &WindingEditor::changeModeLayoutCoils);
    // The two show-area buttons set a display flag, not a model value.
    connect(ui->buttonShowAreaCoilFillFactor, &QToolButton::clicked, m_winding.data(), &Winding::setShowAreaCoilFillFactor);
    connect(ui->buttonShowAreaSlotFillFactor, &QToolButton::clicked, m_winding.data(), &Winding::setShowAreaSlotFillFactor);
    connect(ui->buttonShowHarmonicWindingFactors, &QToolButton::clicked, this, &WindingEditor::showHarmonicFactors);
    connect(ui->buttonImportLayoutCoilFromFile, &QToolButton::clicked, this, &WindingEditor::openLayoutCoilsFile);
    connect(ui->viewLayoutCoils->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &WindingEditor::updateWidgets);
}

// --- model to panel --------------------------------------------------------------

void WindingEditor::connectModel()
{
    Document *doc = m_document.data();
    Winding *w = m_winding.data();
    connect(doc, &Document::statorNumberSlotsChanged, this, [this](uint n) {
        {
            const QSignalBlocker slotBox(ui->spinBoxStatorSlots);
            ui->spinBoxStatorSlots->setValue(int(n));
        }
        {
            // A smaller maximum may clamp the shown span: that is no edit.
            const QSignalBlocker span(ui->spinBoxCoilSpan);
            ui->spinBoxCoilSpan->setMaximum(std::max(1, int(n)));
            ui->spinBoxCoilSpan->setValue(m_winding->coilSpan());
        }
        updateWidgets();
    });
    connect(doc, &Document::rotorNumberPolePairsChanged, this, [this](int n) {
        const QSignalBlocker blocker(ui->spinBoxRotorPolePairs);
        ui->spinBoxRotorPolePairs->setValue(n);
        updateWidgets();
    });
    connect(w, &Winding::wireSizeMethodChanged, this, [this](Winding::WireSizeMethod m) {
        const QSignalBlocker blocker(ui->comboBoxWireDiameterMethod);
        ui->comboBoxWireDiameterMethod->setCurrentValue(m);
        updateWidgets();
    });
    connect(w, &Winding::wireSizeChanged, this, [this](const QString &name) {
        if (m_winding->wireSizeMethod() == Winding::WireSizeMethod::AWG) {
            const QSignalBlocker blocker(ui->comboBoxWireAWG);
            ui->comboBoxWireAWG->setCurrentName(name);
        } else if (m_winding->wireSizeMethod() == Winding::WireSizeMethod::SWG) {
            const QSignalBlocker blocker(ui->comboBoxWireSWG);
            ui->comboBoxWireSWG->setCurrentName(name);
        }
        updateWidgets();
    });
    connect(w, &Winding::wireDiameterChanged, this, [this] {
        showWireDiameter();
        updateWidgets();
    });
    connect(w, &Winding::numberLayersChanged, this, [this](int n) {
        {
            const QSignalBlocker blocker(ui->comboBoxStatorNumberSlotLayers);
            ui->comboBoxStatorNumberSlotLayers->updateItems(n);
        }
        updateNumberTurns();
        updateWidgets();
    });
    connect(w, &Winding::layersOrientationChanged, this, [this](Winding::LayersOrientation o) {
        const QSignalBlocker blocker(ui->comboBoxStatorSlotLayersOrientation);
        ui->comboBoxStatorSlotLayersOrientation->setCurrentValue(o);
        updateWidgets();
    });
    connect(w, &Winding::circuitChanged, this, [this](Winding::Circuit c) {
        const QSignalBlocker blocker(ui->comboBoxWindingConnection);
        ui->comboBoxWindingConnection->setCurrentValue(c);
        updateWidgets();
    });
    connect(w, &Winding::parallelPathsChanged, this, [this](int n) {
        const QSignalBlocker blocker(ui->spinBoxParallelPaths);
        ui->spinBoxParallelPaths->setValue(n);
        updateWidgets();
    });
    connect(w, &Winding::numberTurnsChanged, this, [this] {
        updateNumberTurns();
        updateWidgets();
    });
    connect(w, &Winding::strandsConductorChanged, this, [this](int n) {
        const QSignalBlocker blocker(ui->spinBoxStrandsConductor);
        ui->spinBoxStrandsConductor->setValue(n);
        updateWidgets();
    });
    connect(w, &Winding::coilFillFactorChanged, this,
            [this](double v) { showFillFactor(ui->editCoilFillFactor, v); });
    connect(w, &Winding::slotFillFactorChanged, this,
            [this](double v) { showFillFactor(ui->editSlotFillFactor, v); });
    connect(w, &Winding::showAreaCoilFillFactorChanged, ui->buttonShowAreaCoilFillFactor, &QToolButton::setChecked);
    connect(w, &Winding::showAreaSlotFillFactorChanged, ui->buttonShowAreaSlotFillFactor, &QToolButton::setChecked);
    connect(w, &Winding::coilSpanChanged, this, [this](int n) {
        const QSignalBlocker blocker(ui->spinBoxCoilSpan);
        ui->spinBoxCoilSpan->setValue(n);
        updateWidgets();
    });
    connect(w, &Winding::autoCalcCoilSpanChanged, this, [this](bool on) {
        const QSignalBlocker blocker(ui->buttonAutoCalcCoilSpan);
        ui->buttonAutoCalcCoilSpan->setChecked(on);
        updateWidgets();
    });
    connect(w, &Winding::modeLayoutCoilsChanged, this, &WindingEditor::updateModeLayoutCoils);
    connect(w, &Winding::endAxialOverhangChanged, this, [this] {
        showEndAxialOverhang();
        updateWidgets();
    });
    // Switching a value between automatic and manual also decides whether it
    // has a value to show.
    connect(w, &Winding::autoCalcEndAxialOverhangChanged, this, [this](bool on) {
        {
            const QSignalBlocker blocker(ui->buttonAutoCalcEndAxialOverhang);
            ui->buttonAutoCalcEndAxialOverhang->setChecked(on && !isManyLayerFileLayout());
        }
        showEndAxialOverhang();
        updateWidgets();
    });
    connect(w, &Winding::endInductanceChanged, this, [this](double v) {
        showQuantity(ui->editEndInductance, Winding::Quantity::EndInductance, v);
        updateWidgets();
    });
    connect(w, &Winding::autoCalcEndInductanceChanged, this, [this](bool on) {
        {
            const QSignalBlocker blocker(ui->buttonAutoCalcEndInductance);
            ui->buttonAutoCalcEndInductance->setChecked(on && !isManyLayerFileLayout());
        }
        showQuantity(ui->editEndInductance, Winding::Quantity::EndInductance, m_winding->endInductance());
        updateWidgets();
    });
    connect(w, &Winding::methodCalcEndInductanceChanged, ui->labelMethodCalcEndInductance, &QLabel::setText);
    connect(w, &Winding::phaseResistanceChanged, this, [this](double v) {
        showQuantity(ui->editPhaseResistance, Winding::Quantity::PhaseResistance, v);
        updateWidgets();
    });
    connect(w, &Winding::autoCalcPhaseResistanceChanged, this, [this](bool on) {
        {
            const QSignalBlocker blocker(ui->buttonAutoCalcPhaseResistance);
            ui->buttonAutoCalcPhaseResistance->setChecked(on && !isManyLayerFileLayout());
        }
        showQuantity(ui->editPhaseResistance, Winding::Quantity::PhaseResistance, m_winding->phaseResistance());
        updateWidgets();
    });
    connect(w, &Winding::changed, this, &WindingEditor::updateWindingFactor);
    connect(doc, &Document::documentLoaded, this, &WindingEditor::updateFromDocument);
    connect(doc, &Document::editRefused, this, &WindingEditor::updateFromDocument);
    connect(doc, &Document::windingErrorsChanged, this, [this] {
        updateErrorMarks();
        updateWidgets();
    });
    for (auto signal : {&Document::generateMotorGeometryStarted, &Document::dataMAChanged, &Document::materialsChanged})
        connect(doc, signal, this, &WindingEditor::updateWidgets);
    // Whether a value can be shown depends on the stator's winding regions as
    // well: a recalculation that finds the value it had announces nothing.
    connect(doc, &Document::generateMotorGeometryFinished, this, &WindingEditor::showCalculatedValues);
    connect(doc, &Document::statorSubdomainsMaterialChanged, this, &WindingEditor::showCalculatedValues);
    connect(doc, &Document::readonlyChanged, this, &WindingEditor::updateWidgets);
    connect(doc, &Document::slaveChanged, this, &WindingEditor::updateWidgets);
    connect(doc, &Document::modeChanged, this, &WindingEditor::updateWidgets);
    connect(doc, &Document::modifiedChanged, this, &WindingEditor::updateWidgets);
}

void WindingEditor::showWireDiameter()
{
    // The diameter in use: the user's under "Wire diameter", else the one
    // the gauge or the fill factor gives.
    showQuantity(ui->editWireDiameter, Winding::Quantity::WireDiameter, m_winding->wireDiameter());
}

void WindingEditor::showEndAxialOverhang()
{
    if (isManyLayerFileLayout()) {
        ui->editEndAxialOverhang->setDisplayText(Winding::notAvailableText());
        return;
    }
    showQuantity(ui->editEndAxialOverhang, Winding::Quantity::EndAxialOverhang, m_winding->endAxialOverhang());
}

// A value the winding cannot supply (its inputs are missing or would divide by
// zero) shows as "N/A"; the field keeps the value as its accepted one.
void WindingEditor::showQuantity(NumberEdit *edit, Winding::Quantity quantity, double value)
{
    const QSignalBlocker blocker(edit);
    if (m_winding->isAvailable(quantity) && std::isfinite(value)) {
        edit->setValue(value);
    } else {
        edit->setAcceptedValue(value);
        edit->setDisplayText(Winding::notAvailableText());
    }
    // A narrow field shows the number from its first digit.
    edit->setCursorPosition(0);
}

void WindingEditor::showCalculatedValues()
{
    showFillFactor(ui->editCoilFillFactor, m_winding->coilFillFactor());
    showFillFactor(ui->editSlotFillFactor, m_winding->slotFillFactor());
    showEndAxialOverhang();
    showQuantity(ui->editEndInductance, Winding::Quantity::EndInductance, m_winding->endInductance());
    showQuantity(ui->editPhaseResistance, Winding::Quantity::PhaseResistance, m_winding->phaseResistance());
    updateWidgets();
}

void WindingEditor::showFillFactor(NumberEdit *edit, double value, bool needsStatorWinding)
{
    {
        const QSignalBlocker blocker(edit);
        edit->setAcceptedValue(value);
        const bool byFillFactor = m_winding->wireSizeMethod() == Winding::WireSizeMethod::FillFactor;
        if (!byFillFactor && (value < 0 || std::isnan(value)))
            edit->setDisplayText(Winding::notAvailableText());
        else if (needsStatorWinding && !hasStatorWinding())
            edit->setDisplayText(Winding::notAvailableText());
        else
            edit->setValue(value);
        edit->setCursorPosition(0);
    }
    updateWidgets();
}

void WindingEditor::updateNumberTurns()
{
    const QSignalBlocker blocker(ui->spinBoxNumberTurns);
    ui->spinBoxNumberTurns->setValue(m_winding->numberTurns());
}

void WindingEditor::updateWindingFactor()
{
    if (!m_winding)
        return;
    ui->labelWindingFactor->setText(isManyLayerFileLayout() ? Winding::notAvailableText()
                                                            : QString::number(m_winding->windingFactor(1), 'g', 6));
}

void WindingEditor::updateAutoChecks()
{
    const bool many = isManyLayerFileLayout();
    const QSignalBlocker overhang(ui->buttonAutoCalcEndAxialOverhang);
    const QSignalBlocker inductance(ui->buttonAutoCalcEndInductance);
    const QSignalBlocker resistance(ui->buttonAutoCalcPhaseResistance);
    ui->buttonAutoCalcEndAxialOverhang->setChecked(m_winding->autoCalcEndAxialOverhang() && !many);
    ui->buttonAutoCalcEndInductance->setChecked(m_winding->autoCalcEndInductance() && !many);
    ui->buttonAutoCalcPhaseResistance->setChecked(m_winding->autoCalcPhaseResistance() && !many);
}

void WindingEditor::updateModeLayoutCoils(Winding::ModeLayoutCoils mode)
{
    {
        const QSignalBlocker blocker(ui->comboBoxLayoutCoilsMode);
        ui->comboBoxLayoutCoilsMode->setCurrentValue(mode);
    }
    updateWidgets();
    updateWindingFactor();
    showEndAxialOverhang();
    updateAutoChecks();
    // Chosen in the box by the user: ask for the file right away.
    if (ui->comboBoxLayoutCoilsMode->hasFocus() && m_winding->modeLayoutCoils() == Winding::ModeLayoutCoils::FromFile)
        ui->buttonImportLayoutCoilFromFile->animateClick(100);
}

void WindingEditor::changeModeLayoutCoils(Winding::ModeLayoutCoils mode)
{
    if (!m_winding || !m_document || mode == m_winding->modeLayoutCoils())
        return;
    auto *command = new UndoCommand(tr("Set %1.modeLayoutCoils to '%2'").arg(m_winding->objectName(), modeLayoutCoilsText(mode)));
    // A layout the mode switch clears comes back with the undo.  The automatic
    // layout needs no copy: going back to it lays the coils out again.
    if (m_winding->modeLayoutCoils() != Winding::ModeLayoutCoils::Automatic)
        new CommandSetPropertyObject(m_winding, "layoutCoils", QVariant::fromValue(m_winding->coilLayouts()), command);
    new CommandSetPropertyObject(m_winding, "modeLayoutCoils", QVariant::fromValue(mode), command);
    if (!m_document->pushUndoCommand(command)) {
        // Refused: the box shows the mode the winding keeps.
        const QSignalBlocker blocker(ui->comboBoxLayoutCoilsMode);
        ui->comboBoxLayoutCoilsMode->setCurrentValue(m_winding->modeLayoutCoils());
    }
}

void WindingEditor::showHarmonicFactors()
{
    if (!m_winding)
        return;
    // Each click opens one more window; each deletes itself when closed.
    new HarmonicFactorView(m_winding, Workspace::window());
}

void WindingEditor::showDocument()
{
    if (!m_document || !m_winding)
        return;
    updateFromDocument();
    showCalculatedValues();
}

void WindingEditor::updateFromDocument()
{
    Winding *w = m_winding.data();
    {
        const QSignalBlocker slotBox(ui->spinBoxStatorSlots);
        const QSignalBlocker poles(ui->spinBoxRotorPolePairs);
        ui->spinBoxStatorSlots->setValue(m_document->statorNumberSlots());
        ui->spinBoxRotorPolePairs->setValue(m_document->rotorNumberPolePairs());
    }
    {
        const QSignalBlocker method(ui->comboBoxWireDiameterMethod);
        const QSignalBlocker awg(ui->comboBoxWireAWG);
        const QSignalBlocker swg(ui->comboBoxWireSWG);
        ui->comboBoxWireDiameterMethod->setCurrentValue(w->wireSizeMethod());
        if (w->wireSizeMethod() == Winding::WireSizeMethod::AWG)
            ui->comboBoxWireAWG->setCurrentName(w->wireSize());
        else if (w->wireSizeMethod() == Winding::WireSizeMethod::SWG)
            ui->comboBoxWireSWG->setCurrentName(w->wireSize());
    }
    showWireDiameter();
    {
        const QSignalBlocker layers(ui->comboBoxStatorNumberSlotLayers);
        const QSignalBlocker orientation(ui->comboBoxStatorSlotLayersOrientation);
        const QSignalBlocker circuit(ui->comboBoxWindingConnection);
        const QSignalBlocker paths(ui->spinBoxParallelPaths);
        const QSignalBlocker strands(ui->spinBoxStrandsConductor);
        ui->comboBoxStatorNumberSlotLayers->updateItems(w->numberLayers());
        ui->comboBoxStatorSlotLayersOrientation->setCurrentValue(w->layersOrientation());
        ui->comboBoxWindingConnection->setCurrentValue(w->circuit());
        ui->spinBoxParallelPaths->setValue(w->parallelPaths());
        ui->spinBoxStrandsConductor->setValue(w->strandsConductor());
    }
    updateNumberTurns();
    {
        const QSignalBlocker coil(ui->editCoilFillFactor);
        const QSignalBlocker slot(ui->editSlotFillFactor);
        showFillFactor(ui->editCoilFillFactor, w->coilFillFactor());
        // The slot fill factor the file holds stands until the geometry is
        // there to compute it again.
        showFillFactor(ui->editSlotFillFactor, w->slotFillFactor(), false);
    }
    {
        const QSignalBlocker span(ui->spinBoxCoilSpan);
        const QSignalBlocker autoSpan(ui->buttonAutoCalcCoilSpan);
        const QSignalBlocker mode(ui->comboBoxLayoutCoilsMode);
        ui->spinBoxCoilSpan->setMaximum(std::max(1, m_document->statorNumberSlots()));
        ui->spinBoxCoilSpan->setValue(w->coilSpan());
        ui->buttonAutoCalcCoilSpan->setChecked(w->autoCalcCoilSpan());
        ui->comboBoxLayoutCoilsMode->setCurrentValue(w->modeLayoutCoils());
    }
    ui->viewLayoutCoils->setWinding(w);
    updateAutoChecks();
    showEndAxialOverhang();
    showQuantity(ui->editEndInductance, Winding::Quantity::EndInductance, w->endInductance());
    ui->labelMethodCalcEndInductance->setText(w->methodCalcEndInductance());
    showQuantity(ui->editPhaseResistance, Winding::Quantity::PhaseResistance, w->phaseResistance());
    {
        const QSignalBlocker coilArea(ui->buttonShowAreaCoilFillFactor);
        const QSignalBlocker slotArea(ui->buttonShowAreaSlotFillFactor);
        ui->buttonShowAreaCoilFillFactor->setChecked(w->showAreaCoilFillFactor());
        ui->buttonShowAreaSlotFillFactor->setChecked(w->showAreaSlotFillFactor());
    }
    updateWindingFactor();
    updateErrorMarks();
    updateWidgets();
}

// --- states ----------------------------------------------------------------------

bool WindingEditor::isEditable() const
{
    return m_document && !m_document->isGeneratingGeometry() && !m_document->isReadonly()
        && !m_document->hasSimulationData();
}

bool WindingEditor::isManyLayerFileLayout() const
{
    return m_winding && m_winding->numberLayers() > 2
        && m_winding->modeLayoutCoils() == Winding::ModeLayoutCoils::FromFile;
}

bool WindingEditor::isUnbalancedByHand() const
{
    return m_document && (m_document->windingErrors() & WindingError::Unbalanced)
        && m_winding->modeLayoutCoils() != Winding::ModeLayoutCoils::Automatic;
}

bool WindingEditor::hasStatorWinding() const
{
    return m_document && m_document->hasSubdomains(Subdomain::Stator, AbstractMaterial::WindingType);
}

void WindingEditor::updateErrorMarks()
{
    if (!m_winding || !m_document)
        return;
    const bool slotsValid = m_winding->isSlotCountValidForLayers();
    const bool feasible = m_winding->isFeasibleSlotPole();
    const bool pathsValid = m_winding->isParallelPathsValid();
    ui->exclamationStatorSlots->setVisible(!(slotsValid && feasible));
    ui->exclamationRotorPolePairs->setVisible(slotsValid && !feasible);
    ui->exclamationParallelPaths->setVisible(slotsValid && feasible && !pathsValid);
    ui->exclamationLayersOrientation->setVisible(false);
    ui->exclamationCoilSpan->setVisible(false);
    const QString text = m_document->windingErrorsText();
    for (QLabel *icon : {ui->exclamationStatorSlots, ui->exclamationRotorPolePairs, ui->exclamationLayersOrientation,
                         ui->exclamationParallelPaths, ui->exclamationCoilSpan})
        icon->setToolTip(text);
}

void WindingEditor::updateWidgets()
{
    if (!m_winding || !m_document)
        return;
    const Winding *w = m_winding.data();
    const bool editable = isEditable();
    const bool statorImported = isDxfOrMatSource(m_document->statorScript());
    const bool rotorImported = isDxfOrMatSource(m_document->rotorScript());
    const bool many = isManyLayerFileLayout();
    const bool unbalanced = isUnbalancedByHand();
    const bool statorWinding = hasStatorWinding();
    const int layers = w->numberLayers();
    const auto method = w->wireSizeMethod();
    const auto mode = w->modeLayoutCoils();
    const bool byFillFactor = method == Winding::WireSizeMethod::FillFactor;

    ui->spinBoxStatorSlots->setEnabled(editable && !statorImported);
    ui->comboBoxStatorNumberSlotLayers->setEnabled(editable && !statorImported);
    ui->comboBoxStatorSlotLayersOrientation->setEnabled(editable && !statorImported);
    ui->comboBoxStatorSlotLayersOrientation->setVisible(layers == 2);
    ui->labelStatorSlotLayersOrientation->setVisible(layers == 2);
    ui->spinBoxRotorPolePairs->setEnabled(editable && !rotorImported);
    ui->comboBoxWireDiameterMethod->setEnabled(editable);
    ui->comboBoxWireAWG->setEnabled(editable);
    ui->comboBoxWireAWG->setVisible(method == Winding::WireSizeMethod::AWG);
    ui->labelWireAWG->setVisible(method == Winding::WireSizeMethod::AWG);
    ui->comboBoxWireSWG->setEnabled(editable);
    ui->comboBoxWireSWG->setVisible(method == Winding::WireSizeMethod::SWG);
    ui->labelWireSWG->setVisible(method == Winding::WireSizeMethod::SWG);
    ui->editWireDiameter->setEnabled(method == Winding::WireSizeMethod::WireDiameter && editable);

    ui->buttonAutoCalcCoilSpan->setEnabled(layers > 1 && editable);
    ui->buttonAutoCalcCoilSpan->setVisible(mode == Winding::ModeLayoutCoils::Automatic && layers > 1);
    ui->labelCoilSpan->setVisible(mode == Winding::ModeLayoutCoils::Automatic);
    ui->frameCoilSpan->setVisible(mode == Winding::ModeLayoutCoils::Automatic);
    ui->spinBoxCoilSpan->setEnabled(!w->autoCalcCoilSpan() && editable);

    ui->comboBoxWindingConnection->setEnabled(editable);
    ui->spinBoxNumberTurns->setEnabled(editable);
    ui->spinBoxStrandsConductor->setEnabled(editable);
    ui->spinBoxParallelPaths->setEnabled(editable && mode != Winding::ModeLayoutCoils::FromFile);
    ui->comboBoxLayoutCoilsMode->setEnabled(editable && layers <= 2);
    ui->buttonImportLayoutCoilFromFile->setEnabled(editable);
    ui->buttonImportLayoutCoilFromFile->setVisible(mode == Winding::ModeLayoutCoils::FromFile);
    ui->viewLayoutCoils->setEnabled(w->isFeasibleSlotPole());

    ui->editCoilFillFactor->setEnabled(byFillFactor && w->coilFillFactor() > 0 && statorWinding && editable);
    ui->editSlotFillFactor->setEnabled(byFillFactor && w->slotFillFactor() > 0 && statorWinding && editable);
    const bool busy = m_document->isGeneratingGeometry();
    ui->buttonShowAreaCoilFillFactor->setEnabled(!busy && statorWinding);
    ui->buttonShowAreaSlotFillFactor->setEnabled(!busy && statorWinding);
    ui->buttonShowHarmonicWindingFactors->setEnabled(!many);
    ui->buttonAutoCalcEndAxialOverhang->setEnabled(!many && editable);
    ui->editEndAxialOverhang->setEnabled(!many && editable && !w->autoCalcEndAxialOverhang());
    ui->buttonAutoCalcEndInductance->setEnabled(!many && editable);
    ui->buttonAutoCalcPhaseResistance->setEnabled(!many && editable);
    ui->editEndInductance->setEnabled(editable && (many || !w->autoCalcEndInductance()));
    ui->editEndInductance->setVisible(!unbalanced);
    ui->labelEndInductanceNA->setVisible(unbalanced);
    ui->labelMethodCalcEndInductance->setVisible(!many && w->autoCalcEndInductance()
                                                 && m_document->isStatorGeometryValid() && !unbalanced);
    ui->editPhaseResistance->setEnabled(editable && (many || !w->autoCalcPhaseResistance()));
    ui->editPhaseResistance->setVisible(!unbalanced);
    ui->labelPhaseResistanceNA->setVisible(unbalanced);

    // Least common multiple and greatest common divisor of slots and poles.
    const int q = std::abs(m_document->statorNumberSlots());
    const int p = std::abs(2 * m_document->rotorNumberPolePairs());
    const int gcd = std::gcd(q, p);
    const qint64 lcm = q == 0 || p == 0 ? 0 : qint64(p) * (q / gcd);
    ui->labelLCM->setText(QString::number(lcm));
    ui->labelGCD->setText(QString::number(gcd));

    const double coilFill = w->coilFillFactor();
    ui->editCoilFillFactor->setStyleSheet(isUnitFraction(coilFill) ? QString() : invalidFieldStyleSheet());
    ui->editSlotFillFactor->setStyleSheet(isUnitFraction(w->slotFillFactor()) ? QString() : invalidFieldStyleSheet());
}
