// The DXF import dialog: construction, remembered settings, reading the file,
// the modal entry point, Apply and Close.  The analysis, the controls and
// materials, and the import result live in the dxfgeometrydlg_*.cpp files.

#include "exchange/dxfgeometrydlg.h"

#include "exchange/animcircle.h"
#include "exchange/dxfgeometryscene.h"
#include "geometry/subdomain.h"
#include "materials/magnetmaterial.h"
#include "materials/materialclasses.h"
#include "views/workspace.h"

#include "ui_dxfgeometrydlg.h"

#include <QDataStream>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <limits>

namespace {

// The stream version of the stored magnet template, for writing and reading.
constexpr int kTemplateStreamVersion = QDataStream::Qt_5_6; // 17

} // namespace

// Q_INIT_RESOURCE must be used outside any namespace.
static int registerExchangeResources()
{
    // Resources linked in from a static library do not register themselves, which is what this
    // macro is for; it expands to a declaration, hence the plain function around it.
    Q_INIT_RESOURCE(exchange);
    return 1;
}

static void initExchangeResources()
{
    // The local static makes the registration run once per program, however many dialogs are
    // opened.
    static const int registered = registerExchangeResources();
    Q_UNUSED(registered)
}

// Fills the controls first and connects them afterwards, so that the initial values do not start
// analyses or reach the template setters. The stored settings then replace the defaults, and the
// first analysis is only scheduled here: it starts from the event loop. A kind other than
// RotorPole counts as StatorSlot.
DxfGeometryDlg::DxfGeometryDlg(const QString &dxfFileName, Document *document, int kind, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DxfGeometryDlg)
    , m_document(document)
    , m_kind(kind == RotorPole ? RotorPole : StatorSlot)
    , m_fileName(dxfFileName)
    , m_analysis(m_kind)
{
    initExchangeResources();
    registerMaterialClasses();
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->labelErrorMessage->clear();
    ui->labelReadWarnings->hide();

    m_scene = new DxfGeometryScene(&m_analysis.geometryData(), document, this);
    ui->graphicsView->setGeometryScene(m_scene);

    setWindowTitle(tr("Import %1 from %2")
                       .arg(isStator() ? tr("stator") : tr("rotor"), QFileInfo(dxfFileName).fileName()));

    setupMaterialButtons();

    // The item data, not the text, is what divisionFactor() reads; 1 leaves the drawing undivided,
    // a sector of 360 degrees.
    ui->comboBoxDivisionFactor->addItem(tr("None"), 1);
    if (isStator()) {
        // The factor is twice the slot count, since the drawing holds half a slot: 12 stands for 6
        // slots and a 30 degree sector, and each step of 6 adds 3 slots.
        for (int v = 12; v <= 2 * DxfDrawingAnalysis::kMaximumWholeSlots; v += 6)
            ui->comboBoxDivisionFactor->addItem(tr("%1  (%2 slots)").arg(v).arg(v / 2), v);
    } else {
        // One pole pair has two poles and so four half poles: factor 4 is one pole pair with a 90
        // degree sector, factor 8 two with 45 degrees.
        for (int v = 4; v <= 4 * DxfDrawingAnalysis::kMaximumWholePolePairs; v += 4)
            ui->comboBoxDivisionFactor->addItem(
                (v == 4 ? tr("%1  (%2 pole pair)") : tr("%1  (%2 pole pairs)")).arg(v).arg(v / 4), v);
    }
    ui->comboBoxDivisionFactor->setCurrentIndex(0);
    const QString divisionTip = isStator() ? tr("Division factor should be twice the number of slots")
                                           : tr("Division factor should be twice the number of poles");
    ui->groupBoxDivisionFactor->setToolTip(divisionTip);
    ui->comboBoxDivisionFactor->setToolTip(divisionTip);

    ui->checkBoxAddMagnetLeftBorder->setChecked(false);
    ui->checkBoxAddMagnetRightBorder->setChecked(true);
    // The toggled signal tells only of later changes, so the member takes its first value from the
    // form here.
    m_verticalSlotDivider = ui->checkBoxVerticalSlotDivider->isChecked();

    ui->comboBoxUnits->clear();
    // The item data is the length of one unit in millimetres, which unitFactor() returns.
    ui->comboBoxUnits->addItem(tr("Millimeters"), 1.0);
    ui->comboBoxUnits->addItem(tr("Centimeters"), 10.0);
    ui->comboBoxUnits->addItem(tr("Meters"), 1000.0);
    ui->comboBoxUnits->addItem(tr("Inches"), 25.4);
    ui->comboBoxUnits->setCurrentIndex(0);

    ui->checkBoxAutoTolerantDistance->setChecked(true);
    ui->editTolerantDistance->setRange(1e-7, std::numeric_limits<double>::max(), 15);
    ui->editTolerantDistance->setValue(0);

    // A new factor moves the sector border, so the analysis has to run again; reanalyse() drops a
    // job still running.
    connect(ui->comboBoxDivisionFactor, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DxfGeometryDlg::reanalyse);
    connect(ui->comboBoxMagnetMagnetization, &MagnetizationComboBox::currentValueChanged, this,
            &DxfGeometryDlg::setTemplateMagnetization);
    connect(ui->comboBoxMagnetDirection, &DirectionComboBox::currentValueChanged, this,
            &DxfGeometryDlg::setTemplateDirection);
    connect(ui->spinBoxMagnetCenterX, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DxfGeometryDlg::setTemplateCenterX);
    connect(ui->spinBoxMagnetCenterY, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DxfGeometryDlg::setTemplateCenterY);
    connect(ui->spinBoxMagnetAngle, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DxfGeometryDlg::setTemplateAngle);
    connect(ui->spinBoxWindingLayer, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DxfGeometryDlg::setTemplateLayer);
    connect(ui->checkBoxAddMagnetLeftBorder, &QCheckBox::toggled, this,
            [this](bool checked) { setBorderChoice(true, checked); });
    connect(ui->checkBoxAddMagnetRightBorder, &QCheckBox::toggled, this,
            [this](bool checked) { setBorderChoice(false, checked); });
    connect(ui->checkBoxVerticalSlotDivider, &QCheckBox::toggled, this,
            [this](bool checked) { m_verticalSlotDivider = checked; });
    // Going back to automatic needs a new analysis, as the tolerance may change. Going to manual
    // starts none: the edit already shows the tolerance of the last analysis, and only the
    // controls follow.
    connect(ui->checkBoxAutoTolerantDistance, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            reanalyse();
        else
            updateControls();
    });
    connect(ui->editTolerantDistance, &NumberEdit::valueEditingFinished, this, [this](double value) {
        // A typed value counts as new only when it differs by more than 9e-8 from the tolerance in
        // use, just under the edit's minimum of 1e-7. Leaving the edit with 0.001 unchanged starts
        // nothing; 0.0012 starts an analysis.
        if (!ui->checkBoxAutoTolerantDistance->isChecked() && std::abs(value - m_analysis.geometryData().tolerance) > 9e-8)
            reanalyse();
        else
            updateControls();
    });
    connect(ui->checkboxShowProblemSegments, &QCheckBox::toggled, this, &DxfGeometryDlg::showProblems);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &DxfGeometryDlg::updateControls);
    // A new analysis or the display of problems can change the scene's extent; the view follows
    // only while auto fit is on, so a zoom chosen by the user stays.
    connect(m_scene, &QGraphicsScene::sceneRectChanged, this, [this] {
        if (ui->graphicsView->isZoomAutoFit())
            ui->graphicsView->zoomFit();
    });
    connect(ui->graphicsView, &RuleZoomViewer::scaleChanged, this, &DxfGeometryDlg::updateControls);
    connect(ui->graphicsView, &RuleZoomViewer::zoomAutoFitChanged, this, &DxfGeometryDlg::updateControls);
    connect(ui->buttonApply, &QPushButton::clicked, this, &DxfGeometryDlg::accept);
    connect(ui->buttonClose, &QPushButton::clicked, this, &DxfGeometryDlg::reject);
    ui->checkboxShowProblemSegments->setChecked(m_scene->visibleProblemSegments());
    readSettings();

    connect(ui->buttonCancel, &QPushButton::clicked, this, &DxfGeometryDlg::cancelAnalysis);
    ui->widgetProgress->hide();
    // What the work does is told in a line of any length: it wraps in the
    // width the controls give the dialog and never widens it.
    ui->labelProgress->setWordWrap(true);
    ui->labelProgress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Taken after readSettings(), so that the remembered set starts with the restored tolerance; a
    // cancelled analysis later puts this set back.
    m_analysedControls = currentControls();

    // The file is read with the first analysis, off this thread.
    updateControls();
    // With the dialog as context object, the timer's call is dropped if the dialog is destroyed
    // before the delay ends.
    QTimer::singleShot(100, this, &DxfGeometryDlg::reanalyse);
}

DxfGeometryDlg::~DxfGeometryDlg()
{
    // A job still running drops its result.
    delete m_job;
    // Override cursors form a stack for the whole application; the one setBusy() pushed would
    // otherwise stay after the dialog is gone.
    if (m_busy)
        QGuiApplication::restoreOverrideCursor();
    // Reads the widgets through ui and the magnet template, so it has to come before ui is
    // deleted. It runs after Apply and Close alike.
    writeSettings();
    // The regions belong to the analysis, the markers to the scene.
    for (QGraphicsItem *item : m_scene->items())
        if (dynamic_cast<Subdomain *>(item))
            m_scene->removeItem(item);
    delete ui;
}

bool DxfGeometryDlg::importDrawing(const QString &dxfFileName, Document *document, int kind)
{
    // exec() runs its own event loop, which lets the scheduled analysis start; the dialog is
    // destroyed on return, which also stores its settings.
    DxfGeometryDlg dialog(dxfFileName, document, kind, Workspace::window());
    return dialog.exec() == QDialog::Accepted;
}

// Called by analysisFinished() when the job has read the file, before showCheck(): the Failed
// state set here keeps that method from replacing the reason with its message for a drawing
// without regions.
void DxfGeometryDlg::showReadResult(const DxfAnalysisJob::Result &result)
{
    if (result.readFailed) {
        setError(result.readError, true);
        ui->labelReadWarnings->hide();
        m_readState = ReadState::Failed;
        return;
    }
    // From now on reanalyse() passes the shapes already read to the job instead of the file name,
    // so the file is read only once.
    m_readState = ReadState::Read;
    // What the reader left out would otherwise only be in the log, while the
    // preview just lacks it.
    ui->labelReadWarnings->setText(tr("Not all of the drawing could be read:") + QLatin1Char('\n')
                                   + result.readWarnings.join(QLatin1Char('\n')));
    ui->labelReadWarnings->setVisible(!result.readWarnings.isEmpty());
}

void DxfGeometryDlg::setError(const QString &text, bool log)
{
    ui->labelErrorMessage->setText(text);
    // The log flag is false for messages that are no error, such as a cancelled reading; an empty
    // text clears the label without a log entry.
    if (log && !text.isEmpty())
        qCritical().noquote() << "Error:" << text;
}

void DxfGeometryDlg::reject()
{
    // Escape and the window's close button also end up here in a QDialog, so this check holds them
    // back during an analysis as well.
    if (m_busy)
        return;
    QDialog::reject();
}

int DxfGeometryDlg::divisionFactor() const
{
    // Without a current item the data converts to 0; falling back to 1 keeps the division 360 / d
    // in the callers defined.
    const int d = ui->comboBoxDivisionFactor->currentData().toInt();
    return d > 0 ? d : 1;
}

double DxfGeometryDlg::unitFactor() const
{
    const double f = ui->comboBoxUnits->currentData().toDouble();
    return f > 0 ? f : 1.0;
}

QList<AnimCircle *> DxfGeometryDlg::markers() const
{
    QList<AnimCircle *> list;
    // The scene is the only list of markers, so each call goes through all of its items;
    // addMarkers() counts them this way to keep within kMaxMarkers.
    for (QGraphicsItem *item : m_scene->items())
        if (auto *marker = dynamic_cast<AnimCircle *>(item))
            list << marker;
    return list;
}

void DxfGeometryDlg::readSettings()
{
    QSettings settings;
    // With nothing stored yet the byte array is empty and the size from the form stays.
    restoreGeometry(settings.value(QStringLiteral("DxfGeometryDlg")).toByteArray());
    // The form's size, or one stored on a larger screen, within the screen
    // the dialog opens on: its side column scrolls, the preview shrinks.
    const QWidget *anchor = parentWidget() ? parentWidget() : this;
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // The difference is the window frame. It is taken off 95 % of the available screen: 1920 x
        // 1040 leaves 1824 x 988 less the frame.
        const QSize frame = frameGeometry().size() - geometry().size();
        const QSize room = available.size() * 19 / 20 - frame;
        if (width() > room.width() || height() > room.height()) {
            resize(size().boundedTo(room));
            // Comes after resize(), because rect() has to give the reduced size for the dialog to
            // be centred.
            move(available.center() - rect().center());
        }
    }
    // The handlers of both controls are already connected when the constructor gets here; blocked
    // signals keep the restored values from triggering them.
    const QSignalBlocker autoBlocker(ui->checkBoxAutoTolerantDistance);
    const QSignalBlocker editBlocker(ui->editTolerantDistance);
    ui->checkBoxAutoTolerantDistance->setChecked(
        settings.value(QStringLiteral("DxfGeometryDlg/TolerantDistanceMode"), true).toBool());
    ui->editTolerantDistance->setValue(settings.value(QStringLiteral("DxfGeometryDlg/TolerantDistance"), 0.0).toDouble());
}

void DxfGeometryDlg::writeSettings()
{
    QSettings settings;
    settings.setValue(QStringLiteral("DxfGeometryDlg"), saveGeometry());
    settings.setValue(QStringLiteral("DxfGeometryDlg/TolerantDistanceMode"), ui->checkBoxAutoTolerantDistance->isChecked());
    settings.setValue(QStringLiteral("DxfGeometryDlg/TolerantDistance"), ui->editTolerantDistance->value());
    QByteArray blob;
    QDataStream stream(&blob, QIODevice::WriteOnly);
    // Fixed to the version storedMagnetTemplate() sets, so that the blob stays readable when the
    // program runs with another Qt version.
    stream.setVersion(kTemplateStreamVersion);
    const QSharedPointer<AbstractMaterial> magnet = m_materialTemplates.value(AbstractMaterial::MagnetType);
    // Written through the base class pointer, the type that storedMagnetTemplate() reads back.
    stream << static_cast<const QPersistence *>(magnet.data());
    settings.setValue(QStringLiteral("DxfGeometryDlg/MaterialMagnet"), blob);
}

// Gives null when nothing is stored, the stream is damaged, or the object is no MagnetMaterial;
// the caller has to expect that.
QSharedPointer<AbstractMaterial> DxfGeometryDlg::storedMagnetTemplate()
{
    const QByteArray blob = QSettings().value(QStringLiteral("DxfGeometryDlg/MaterialMagnet")).toByteArray();
    if (blob.isEmpty())
        return QSharedPointer<AbstractMaterial>();
    QDataStream stream(blob);
    stream.setVersion(kTemplateStreamVersion);
    QPersistence *object = nullptr;
    stream >> object;
    // The shared pointer takes ownership only if the cast succeeds. An object of another class
    // leaves it null and is deleted by hand below.
    QSharedPointer<AbstractMaterial> material(dynamic_cast<AbstractMaterial *>(object));
    if (!material && object)
        delete object;
    // A failed stream rejects even an object that was created, as it may be only partly filled;
    // the shared pointer then frees it. Only this case is logged.
    if (stream.status() != QDataStream::Ok || !material || !dynamic_cast<MagnetMaterial *>(material.data())) {
        if (stream.status() != QDataStream::Ok)
            qWarning() << "The stored magnet template of the DXF import cannot be read; the default is used";
        return QSharedPointer<AbstractMaterial>();
    }
    return material;
}
