#include "editors/layerswidget.h"

#include "core/document.h"
#include "materials/abstractmaterial.h"
#include "views/workspace.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

LayersWidget::LayersWidget(QWidget *parent)
    : QWidget(parent)
    , m_checkBoxShowBasePoints(new QCheckBox(tr("Show base points"), this))
    , m_checkBoxShowMaterialAssignedPoints(new QCheckBox(tr("Show material assigned points"), this))
    , m_buttonViewBasePoints(new QPushButton(tr("View base points"), this))
    , m_labelMaterialsLegend(new QLabel(this))
    , m_checkBoxShowWindingCoils(new QCheckBox(tr("Show end turns"), this))
    , m_lineRigthAwayApplyChanges(new QFrame(this))
    , m_checkBoxRigthAwayApplyChanges(new QCheckBox(tr("Apply changes rigth away"), this))
{
    m_checkBoxShowBasePoints->setObjectName(QStringLiteral("checkBoxShowBasePoints"));
    m_checkBoxShowMaterialAssignedPoints->setObjectName(QStringLiteral("checkBoxShowMaterialAssignedPoints"));
    m_buttonViewBasePoints->setObjectName(QStringLiteral("buttonViewBasePoints"));

    m_labelMaterialsLegend->setObjectName(QStringLiteral("labelMaterialsLegend"));
    m_checkBoxShowWindingCoils->setObjectName(QStringLiteral("checkBoxShowWindingCoils"));
    m_lineRigthAwayApplyChanges->setObjectName(QStringLiteral("lineRigthAwayApplyChanges"));
    m_lineRigthAwayApplyChanges->setFrameShape(QFrame::HLine);
    m_lineRigthAwayApplyChanges->setFrameShadow(QFrame::Sunken);
    m_checkBoxRigthAwayApplyChanges->setObjectName(QStringLiteral("checkBoxRigthAwayApplyChanges"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_labelMaterialsLegend);
    layout->addStretch(1);
    layout->addWidget(m_checkBoxShowBasePoints);
    layout->addWidget(m_buttonViewBasePoints);
    layout->addWidget(m_checkBoxShowMaterialAssignedPoints);
    layout->addWidget(m_checkBoxShowWindingCoils);
    layout->addWidget(m_lineRigthAwayApplyChanges);
    layout->addWidget(m_checkBoxRigthAwayApplyChanges);
    m_labelMaterialsLegend->hide();
    m_checkBoxShowWindingCoils->hide();
    m_lineRigthAwayApplyChanges->hide();
    m_checkBoxRigthAwayApplyChanges->hide();

    connect(m_checkBoxShowBasePoints, &QCheckBox::toggled, this, &LayersWidget::visibleBasePointsChanged);
    connect(m_checkBoxShowMaterialAssignedPoints, &QCheckBox::toggled, this,
            &LayersWidget::visibleMaterialAssignedPointsChanged);
    connect(m_checkBoxShowWindingCoils, &QCheckBox::toggled, this, &LayersWidget::visibleWindingCoilsChanged);

    // One shared switch: the main window's, shown by every panel that has it.
    if (Workspace *workspace = Workspace::instance()) {
        m_checkBoxRigthAwayApplyChanges->setChecked(workspace->rightAwayApplyChangesGeometry());
        connect(m_checkBoxRigthAwayApplyChanges, &QCheckBox::toggled, workspace,
                &Workspace::setRightAwayApplyChangesGeometry);
        connect(workspace, &Workspace::rightAwayApplyChangesGeometryChanged, m_checkBoxRigthAwayApplyChanges,
                &QCheckBox::setChecked);
    } else {
        m_checkBoxRigthAwayApplyChanges->setEnabled(false);
    }
}

void LayersWidget::setDocument(Document *document)
{
    m_document = document;
}

bool LayersWidget::visibleBasePoints() const
{
    return m_checkBoxShowBasePoints->isChecked();
}

bool LayersWidget::visibleMaterialAssignedPoints() const
{
    return m_checkBoxShowMaterialAssignedPoints->isChecked();
}

void LayersWidget::setVisibleBasePoints(bool visible)
{
    m_checkBoxShowBasePoints->setChecked(visible);
    m_buttonViewBasePoints->hide();
}

void LayersWidget::setVisibleMaterialAssignedPoints(bool visible)
{
    m_checkBoxShowMaterialAssignedPoints->setChecked(visible);
}

void LayersWidget::setVisibleWindingCoils(bool on)
{
    m_checkBoxShowWindingCoils->setChecked(on);
}

void LayersWidget::setWindingCoilsCheckBoxVisible(bool visible)
{
    m_checkBoxShowWindingCoils->setVisible(visible);
}

void LayersWidget::setApplyChangesRightAwayVisible(bool visible)
{
    m_lineRigthAwayApplyChanges->setVisible(visible);
    m_checkBoxRigthAwayApplyChanges->setVisible(visible);
}

void LayersWidget::updateMaterialFrames(const MaterialPointList &statorPoints, const MaterialPointList &rotorPoints)
{
    QSet<int> types;
    for (const MaterialPointList *points : {&statorPoints, &rotorPoints}) {
        for (const MaterialPoint &point : *points) {
            if (point.material)
                types.insert(point.material->type());
        }
    }
    QList<int> sorted = types.values();
    std::sort(sorted.begin(), sorted.end());
    QStringList names;
    for (int type : qAsConst(sorted))
        names << materialTypeName(type);
    m_labelMaterialsLegend->setText(tr("Materials:") + QStringLiteral("\n") + names.join(QLatin1Char('\n')));
    m_labelMaterialsLegend->setVisible(!names.isEmpty());
}
