#include "editors/layerswidget.h"

#include "editors/editorsresources.h"
#include "materials/conductormaterial.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/materials.h"
#include "materials/windingmaterial.h"
#include "views/buttontextwrap.h"
#include "views/formwrap.h"
#include "views/nosidescroll.h"
#include "views/stylebackground.h"
#include "views/workspace.h"

#include "ui_layerswidget.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QSet>

namespace {
const char HighlightedStyle[] = "QFrame#%1 {background-color: rgb(255, 255, 255); border: 1px solid rgb(128, 128, 128)}";
const char PlainStyle[] = "QFrame#%1 {background-color: rgb(235, 235, 235); border: 1px solid rgb(220, 220, 220)}";

QSet<int> materialTypes(const MaterialPointList &points)
{
    QSet<int> types;
    for (const MaterialPoint &point : points)
        if (point.material)
            types.insert(point.material->type());
    return types;
}
} // namespace

LayersWidget::LayersWidget(QWidget *parent)
    : LayersPanel(parent)
    , ui(new Ui::LayersWidget)
{
    initEditorsResources();
    ui->setupUi(this);

    const int size = 24;
    ui->iconGeneral->setPixmap(GeneralMaterial().icon(size));
    ui->iconIronStator->setPixmap(IronMaterial().icon(size));
    ui->iconIronRotor->setPixmap(IronMaterial().icon(size));
    ui->iconWindingStator->setPixmap(WindingMaterial(0).icon(size));
    ui->iconMagnetRotor->setPixmap(MagnetMaterial().icon(size));
    ui->iconConductorRotor->setPixmap(ConductorMaterial().icon(size));

    for (QWidget *widget : {static_cast<QWidget *>(ui->frameGeneral), static_cast<QWidget *>(ui->frameIronStator),
                            static_cast<QWidget *>(ui->frameWindingStator), static_cast<QWidget *>(ui->frameIronRotor),
                            static_cast<QWidget *>(ui->frameMagnetRotor), static_cast<QWidget *>(ui->frameConductorRotor),
                            ui->widgetShowBasePoints, static_cast<QWidget *>(ui->checkBoxShowMaterialAssignedPoints),
                            static_cast<QWidget *>(ui->checkBoxShowWindingCoils),
                            static_cast<QWidget *>(ui->checkBoxRigthAwayApplyChanges),
                            static_cast<QWidget *>(ui->lineRigthAwayApplyChanges)})
        widget->hide();

    connect(ui->checkBoxShowBasePoints, &QCheckBox::toggled, this, &LayersWidget::visibleBasePointsChanged);
    ui->buttonViewBasePoints->hide();
    connect(ui->buttonViewBasePoints, &QToolButton::clicked, this, &LayersWidget::viewBasePointsClicked);
    connect(ui->checkBoxShowMaterialAssignedPoints, &QCheckBox::toggled, this,
            &LayersWidget::visibleMaterialAssignedPointsChanged);
    connect(ui->checkBoxShowWindingCoils, &QCheckBox::toggled, this, &LayersWidget::visibleWindingCoilsChanged);

    connectMaterialPickers();

    ui->labelMaterialsLegend->hide();
    setCurrentMaterial(QSharedPointer<AbstractMaterial>(), Document::Mode::GeometryMotor);

    // One switch of the main window, shown by every panel and banner that has it.
    Workspace::mirrorRightAwaySwitch(ui->checkBoxRigthAwayApplyChanges);

    // The panel scrolls up and down only; it is never narrower than what its
    // frames and summaries need, so nothing is cut off at its right edge.
    ui->scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui->scrollAreaWidgetContents->installEventFilter(this);
    FormWrap::wrapAll(ui->scrollAreaWidgetContents);
    // The switches under it break their captions in a narrow panel.
    for (QAbstractButton *box : {static_cast<QAbstractButton *>(ui->checkBoxShowBasePoints),
                                 static_cast<QAbstractButton *>(ui->checkBoxShowMaterialAssignedPoints),
                                 static_cast<QAbstractButton *>(ui->checkBoxShowWindingCoils),
                                 static_cast<QAbstractButton *>(ui->checkBoxRigthAwayApplyChanges)})
        m_captionWraps << new ButtonTextWrap(box);
    fitScrollAreaWidth();
    new NoSideScroll(ui->scrollArea);

    for (QComboBox *box : findChildren<QComboBox *>())
        box->installEventFilter(this);
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>()) {
        box->installEventFilter(this);
        // A typed number is one edit when it is confirmed, not one per key.
        box->setKeyboardTracking(false);
    }
}

LayersWidget::~LayersWidget()
{
    delete ui;
}

void LayersWidget::pushMaterialsProperty(const char *name, const QVariant &value)
{
    if (m_document)
        m_document->pushSetMaterialsProperty(QString::fromLatin1(name), value);
}

void LayersWidget::connectMaterialPickers()
{
    auto text = [this](const char *name) {
        return [this, name](const QString &value) { pushMaterialsProperty(name, value); };
    };
    auto number = [this](const char *name) {
        return [this, name](double value) { pushMaterialsProperty(name, value); };
    };
    connect(ui->widgetMaterialWindingStator, &MaterialConductorWidget::materialChanged, this,
            text("statorWindingMaterial"));
    connect(ui->widgetMaterialWindingStator, &MaterialConductorWidget::temperatureChanged, this,
            number("statorWindingTemperature"));
    connect(ui->widgetMaterialIronStator, &MaterialIronWidget::materialChanged, this, text("statorIronMaterial"));
    connect(ui->widgetMaterialIronStator, &MaterialIronWidget::stackingFactorChanged, this,
            number("statorIronStacking"));
    connect(ui->widgetMaterialIronRotor, &MaterialIronWidget::materialChanged, this, text("rotorIronMaterial"));
    connect(ui->widgetMaterialIronRotor, &MaterialIronWidget::stackingFactorChanged, this,
            number("rotorIronStacking"));
    connect(ui->widgetMaterialMagnetRotor, &MaterialMagnetWidget::materialChanged, this, text("rotorMagnetMaterial"));
    connect(ui->widgetMaterialMagnetRotor, &MaterialMagnetWidget::temperatureChanged, this,
            number("rotorMagnetTemperature"));
    connect(ui->widgetMaterialConductorRotor, &MaterialConductorWidget::materialChanged, this,
            text("rotorConductorMaterial"));
    connect(ui->widgetMaterialConductorRotor, &MaterialConductorWidget::temperatureChanged, this,
            number("rotorConductorTemperature"));
}

void LayersWidget::setDocument(Document *document)
{
    if (m_document) {
        // Every connection into the panel, the ones that fill its pickers too.
        disconnect(m_document, nullptr, this, nullptr);
        disconnect(m_document->materials(), nullptr, this, nullptr);
        disconnect(m_document->winding(), nullptr, this, nullptr);
    }
    m_document = document;
    if (!document) {
        updateState();
        return;
    }

    connect(document, &Document::documentLoaded, this, &LayersWidget::updateMaterialWidgets);
    connect(document, &Document::editRefused, this, &LayersWidget::updateMaterialWidgets);
    connect(document, &Document::readonlyChanged, this, &LayersWidget::updateState);
    connect(document, &Document::dataMAChanged, this, &LayersWidget::updateState);
    connect(document, &Document::slaveChanged, this, &LayersWidget::updateState);
    connect(document, &Document::modeChanged, this, &LayersWidget::updateState);
    connect(document, &Document::statorSubdomainsMaterialChanged, this, &LayersWidget::updateWeights);
    connect(document, &Document::rotorSubdomainsMaterialChanged, this, &LayersWidget::updateWeights);
    connect(document, &Document::laminationLengthChanged, this, &LayersWidget::updateWeights);
    connect(document, &Document::materialsChanged, this, &LayersWidget::updateWeights);
    connect(document, &Document::generateMotorGeometryFinished, this, &LayersWidget::updateWireLength);
    connect(document, &Document::generateMotorGeometryFinished, this, &LayersWidget::updateWeights);
    connect(document, &Document::generateMotorGeometryFinished, this, &LayersWidget::updateState);

    const Materials *materials = document->materials();
    connect(materials, &Materials::statorIronStackingChanged, this,
            [this](double value) { ui->widgetMaterialIronStator->setStackingFactor(value); });
    connect(materials, &Materials::statorIronMaterialChanged, this,
            [this](const QString &name) { ui->widgetMaterialIronStator->setMaterial(name); });
    connect(materials, &Materials::statorWindingTemperatureChanged, this,
            [this](double value) { ui->widgetMaterialWindingStator->setTemperature(value); });
    connect(materials, &Materials::statorWindingMaterialChanged, this,
            [this](const QString &name) { ui->widgetMaterialWindingStator->setMaterial(name); });
    connect(materials, &Materials::rotorIronStackingChanged, this,
            [this](double value) { ui->widgetMaterialIronRotor->setStackingFactor(value); });
    connect(materials, &Materials::rotorIronMaterialChanged, this,
            [this](const QString &name) { ui->widgetMaterialIronRotor->setMaterial(name); });
    connect(materials, &Materials::rotorMagnetTemperatureChanged, this,
            [this](double value) { ui->widgetMaterialMagnetRotor->setTemperature(value); });
    connect(materials, &Materials::rotorMagnetMaterialChanged, this,
            [this](const QString &name) { ui->widgetMaterialMagnetRotor->setMaterial(name); });
    connect(materials, &Materials::rotorConductorTemperatureChanged, this,
            [this](double value) { ui->widgetMaterialConductorRotor->setTemperature(value); });
    connect(materials, &Materials::rotorConductorMaterialChanged, this,
            [this](const QString &name) { ui->widgetMaterialConductorRotor->setMaterial(name); });

    const Winding *winding = document->winding();
    connect(winding, &Winding::strandsConductorChanged, this, &LayersWidget::updateWireLength);
    connect(winding, &Winding::strandsConductorChanged, this, &LayersWidget::updateWeights);
    connect(winding, &Winding::strandsConductorChanged, this, &LayersWidget::updateState);
    connect(winding, &Winding::wireLengthChanged, this, &LayersWidget::updateWireLength);
    connect(winding, &Winding::wireLengthChanged, this, &LayersWidget::updateWeights);
    connect(winding, &Winding::wireLengthChanged, this, &LayersWidget::updateState);

    // A document that was loaded before the panel met it shows its materials
    // at once, not only after its next load.
    updateMaterialWidgets();
    updateWireLength();
}

void LayersWidget::updateMaterialWidgets()
{
    if (!m_document)
        return;
    const Materials *materials = m_document->materials();
    ui->widgetMaterialIronStator->setStackingFactor(materials->statorIronStacking());
    ui->widgetMaterialIronStator->setMaterial(materials->statorIronMaterial());
    ui->widgetMaterialWindingStator->setMaterial(materials->statorWindingMaterial());
    ui->widgetMaterialWindingStator->setTemperature(materials->statorWindingTemperature());
    ui->widgetMaterialWindingStator->setTemperatureToolTip(tr("Stator winding resistance varies with temperature"));
    ui->widgetMaterialIronRotor->setStackingFactor(materials->rotorIronStacking());
    ui->widgetMaterialIronRotor->setMaterial(materials->rotorIronMaterial());
    ui->widgetMaterialMagnetRotor->setTemperature(materials->rotorMagnetTemperature());
    ui->widgetMaterialMagnetRotor->setMaterial(materials->rotorMagnetMaterial());
    ui->widgetMaterialConductorRotor->setMaterial(materials->rotorConductorMaterial());
    ui->widgetMaterialConductorRotor->setTemperature(materials->rotorConductorTemperature());
    ui->widgetMaterialConductorRotor->setTemperatureToolTip(tr("Conductor resistance varies with temperature"));
    updateWeights();
    updateState();
}

void LayersWidget::highlightFrame(QFrame *frame, bool highlighted)
{
    setStyleSheetIfChanged(frame, QString::fromLatin1(highlighted ? HighlightedStyle : PlainStyle).arg(frame->objectName()));
}

void LayersWidget::setCurrentMaterial(const QSharedPointer<AbstractMaterial> &material, Document::Mode side)
{
    m_currentMaterial = material;
    layout()->setEnabled(false);
    const bool stator = side == Document::Mode::GeometryStator;
    const bool rotor = side == Document::Mode::GeometryRotor;
    const int type = material ? material->type() : -1;
    auto compare = [type](int compared) { return compared != AbstractMaterial::EmptyType && type == compared; };
    highlightFrame(ui->frameGeneral, compare(AbstractMaterial::GeneralType));
    highlightFrame(ui->frameIronStator, compare(stator ? AbstractMaterial::IronType : AbstractMaterial::EmptyType));
    highlightFrame(ui->frameWindingStator, compare(stator ? AbstractMaterial::WindingType : AbstractMaterial::EmptyType));
    highlightFrame(ui->frameIronRotor, compare(rotor ? AbstractMaterial::IronType : AbstractMaterial::EmptyType));
    highlightFrame(ui->frameMagnetRotor, compare(rotor ? AbstractMaterial::MagnetType : AbstractMaterial::EmptyType));
    highlightFrame(ui->frameConductorRotor, compare(AbstractMaterial::ConductorType));
    updateState();
    layout()->setEnabled(true);
}

void LayersWidget::updateMaterialFrames(const MaterialPointList &statorPoints, const MaterialPointList &rotorPoints)
{
    layout()->setEnabled(false);
    const QSet<int> s = materialTypes(statorPoints);
    const QSet<int> r = materialTypes(rotorPoints);
    ui->frameGeneral->setVisible(s.contains(AbstractMaterial::GeneralType) || r.contains(AbstractMaterial::GeneralType));
    ui->frameIronStator->setVisible(s.contains(AbstractMaterial::IronType));
    ui->frameWindingStator->setVisible(s.contains(AbstractMaterial::WindingType));
    ui->frameIronRotor->setVisible(r.contains(AbstractMaterial::IronType));
    ui->frameMagnetRotor->setVisible(r.contains(AbstractMaterial::MagnetType));
    ui->frameConductorRotor->setVisible(r.contains(AbstractMaterial::ConductorType));
    ui->labelMaterialsLegend->setVisible(!s.isEmpty() || !r.isEmpty());
    layout()->setEnabled(true);
}

void LayersWidget::updateState()
{
    const auto *magnet = m_currentMaterial && m_currentMaterial->type() == AbstractMaterial::MagnetType
                             ? dynamic_cast<const MagnetMaterial *>(m_currentMaterial.data())
                             : nullptr;
    if (magnet) {
        const bool radial = magnet->magnetization == Magnet::Magnetization::Radial;
        const bool parallel = magnet->magnetization == Magnet::Magnetization::Parallel;
        ui->valueMagnetMagnetization->setText(magnetizationText(magnet->magnetization));
        ui->valueMagnetDirection->setText(magnetDirectionText(magnet->direction));
        ui->valueMagnetCenter->setText(QStringLiteral("x: %1, y: %2").arg(magnet->center.x()).arg(magnet->center.y()));
        ui->valueMagnetAngle->setText(QStringLiteral("%1\u00b0").arg(magnet->effectiveAngle()));
        ui->labelMagnetDirection->setVisible(radial);
        ui->valueMagnetDirection->setVisible(radial);
        ui->labelMagnetCenter->setVisible(radial);
        ui->valueMagnetCenter->setVisible(radial);
        ui->labelMagnetAngle->setVisible(parallel);
        ui->valueMagnetAngle->setVisible(parallel);
    }
    ui->groupBoxMagnetization->setVisible(m_currentMaterial
                                          && m_currentMaterial->type() == AbstractMaterial::MagnetType);

    Document *doc = m_document;
    const bool editable = doc && !doc->isGeneratingMotorGeometry() && !doc->isReadonly() && !doc->hasSimulationData();
    ui->widgetMaterialIronStator->setEditable(editable);
    ui->widgetMaterialWindingStator->setEditable(editable);
    ui->widgetMaterialIronRotor->setEditable(editable);
    ui->widgetMaterialMagnetRotor->setEditable(editable);
    ui->widgetMaterialConductorRotor->setEditable(editable);

    const Document::Mode mode = doc ? doc->mode() : Document::Mode::UnknownMode;
    const bool stator = doc && !doc->statorSlotGeometry().isEmpty();
    const bool rotor = doc && !doc->rotorPoleGeometry().isEmpty();
    ui->groupBoxLength->setVisible(stator && (mode == Document::Mode::GeometryMotor || mode == Document::Mode::Winding));
    ui->groupBoxWeight->setVisible((stator || rotor) && mode == Document::Mode::GeometryMotor);
}

bool LayersWidget::visibleBasePoints() const
{
    return ui->checkBoxShowBasePoints->isChecked();
}

bool LayersWidget::visibleMaterialAssignedPoints() const
{
    return ui->checkBoxShowMaterialAssignedPoints->isChecked();
}

bool LayersWidget::visibleWindingCoils() const
{
    return ui->checkBoxShowWindingCoils->isChecked();
}

void LayersWidget::setVisibleBasePoints(bool on)
{
    ui->checkBoxShowBasePoints->setChecked(on);
    ui->buttonViewBasePoints->hide();
}

void LayersWidget::setBasePointsWidgetVisible(bool visible)
{
    ui->widgetShowBasePoints->setVisible(visible);
}

void LayersWidget::setViewBasePointsToolTip(const QString &text)
{
    ui->buttonViewBasePoints->setToolTip(text);
}

void LayersWidget::setVisibleMaterialAssignedPoints(bool on)
{
    ui->checkBoxShowMaterialAssignedPoints->setChecked(on);
}

void LayersWidget::setMaterialAssignedPointsCheckBoxVisible(bool visible)
{
    ui->checkBoxShowMaterialAssignedPoints->setVisible(visible);
}

void LayersWidget::setVisibleWindingCoils(bool on)
{
    ui->checkBoxShowWindingCoils->setChecked(on);
}

void LayersWidget::setWindingCoilsCheckBoxVisible(bool visible)
{
    ui->checkBoxShowWindingCoils->setVisible(visible);
}

void LayersWidget::setApplyChangesRightAwayVisible(bool visible)
{
    ui->checkBoxRigthAwayApplyChanges->setVisible(visible);
    ui->lineRigthAwayApplyChanges->setVisible(visible);
}

QCheckBox *LayersWidget::checkBoxShowBasePoints() const
{
    return ui->checkBoxShowBasePoints;
}

QCheckBox *LayersWidget::checkBoxShowMaterialAssignedPoints() const
{
    return ui->checkBoxShowMaterialAssignedPoints;
}

QCheckBox *LayersWidget::checkBoxShowWindingCoils() const
{
    return ui->checkBoxShowWindingCoils;
}

QCheckBox *LayersWidget::checkBoxRightAwayApplyChanges() const
{
    return ui->checkBoxRigthAwayApplyChanges;
}

QToolButton *LayersWidget::buttonViewBasePoints() const
{
    return ui->buttonViewBasePoints;
}

void LayersWidget::fitScrollAreaWidth()
{
    // The preferred width shows the pickers' captions and the summaries on
    // one line each; a narrower page wraps them (the panel never scrolls
    // sideways).
    // Taken while the forms show their captions beside the fields: the
    // panel asks for the width they need so.
    for (const FormWrap *wrap : ui->scrollAreaWidgetContents->findChildren<FormWrap *>())
        if (wrap->isStacked())
            return;
    const int contents = ui->scrollAreaWidgetContents->sizeHint().width();
    const int bar = ui->scrollArea->verticalScrollBar()->sizeHint().width();
    const int preferred = contents + bar + 2 * ui->scrollArea->frameWidth();
    if (preferred != m_preferredScrollAreaWidth) {
        m_preferredScrollAreaWidth = preferred;
        updateGeometry();
    }
}

QSize LayersWidget::sizeHint() const
{
    QSize hint = LayersPanel::sizeHint();
    const int around = width() > 0 && ui->scrollArea->width() > 0 ? width() - ui->scrollArea->width()
                                                                     : layout()->contentsMargins().left()
                                                                           + layout()->contentsMargins().right();
    hint.setWidth(qMax(hint.width(), m_preferredScrollAreaWidth + around));
    // The switches under the scroll area on one line each.
    const QMargins margins = layout()->contentsMargins();
    for (const ButtonTextWrap *wrap : m_captionWraps)
        if (!wrap->button()->isHidden())
            hint.setWidth(qMax(hint.width(), wrap->lineWidth() + margins.left() + margins.right()));
    return hint;
}

bool LayersWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->scrollAreaWidgetContents) {
        if (event->type() == QEvent::LayoutRequest)
            fitScrollAreaWidth();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Wheel)
        return true;
    return QWidget::eventFilter(watched, event);
}
