#include "editors/layerswidget.h"

#include "core/document.h"
#include "materials/abstractmaterial.h"
#include "materials/conductormaterial.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {
QString frameStyle(const QString &name, bool highlighted)
{
    return highlighted ? QStringLiteral("QFrame#%1 {background-color: rgb(255, 255, 255); border: 1px solid rgb(128, 128, 128)}").arg(name)
                       : QStringLiteral("QFrame#%1 {background-color: rgb(235, 235, 235); border: 1px solid rgb(220, 220, 220)}").arg(name);
}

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
    : QWidget(parent)
    , m_labelMaterialsLegend(new QLabel(tr("Materials:"), this))
    , m_checkBoxShowBasePoints(new QCheckBox(tr("Show base points"), this))
    , m_checkBoxShowMaterialAssignedPoints(new QCheckBox(tr("Show material assigned points"), this))
    , m_buttonViewBasePoints(new QPushButton(tr("View base points"), this))
{
    m_labelMaterialsLegend->setObjectName(QStringLiteral("labelMaterialsLegend"));
    m_checkBoxShowBasePoints->setObjectName(QStringLiteral("checkBoxShowBasePoints"));
    m_checkBoxShowMaterialAssignedPoints->setObjectName(QStringLiteral("checkBoxShowMaterialAssignedPoints"));
    m_buttonViewBasePoints->setObjectName(QStringLiteral("buttonViewBasePoints"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_labelMaterialsLegend);
    layout->addWidget(addMaterialFrame(General, "frameGeneral", tr("General"), GeneralMaterial()));
    layout->addWidget(addMaterialFrame(IronStator, "frameIronStator", tr("Iron (stator)"), IronMaterial()));
    layout->addWidget(addMaterialFrame(WindingStator, "frameWindingStator", tr("Winding (stator)"), WindingMaterial(0)));
    layout->addWidget(addMaterialFrame(IronRotor, "frameIronRotor", tr("Iron (rotor)"), IronMaterial()));
    layout->addWidget(addMaterialFrame(MagnetRotor, "frameMagnetRotor", tr("Magnet (rotor)"), MagnetMaterial()));
    layout->addWidget(addMaterialFrame(ConductorRotor, "frameConductorRotor", tr("Conductor (rotor)"), ConductorMaterial()));
    layout->addStretch(1);
    layout->addWidget(m_checkBoxShowBasePoints);
    layout->addWidget(m_buttonViewBasePoints);
    layout->addWidget(m_checkBoxShowMaterialAssignedPoints);
    m_labelMaterialsLegend->hide();

    connect(m_checkBoxShowBasePoints, &QCheckBox::toggled, this, &LayersWidget::visibleBasePointsChanged);
    connect(m_buttonViewBasePoints, &QPushButton::clicked, this, &LayersWidget::viewBasePointsClicked);
    connect(m_checkBoxShowMaterialAssignedPoints, &QCheckBox::toggled, this,
            &LayersWidget::visibleMaterialAssignedPointsChanged);
}

QFrame *LayersWidget::addMaterialFrame(Frame frame, const char *name, const QString &text,
                                       const AbstractMaterial &material)
{
    auto *box = new QFrame(this);
    box->setObjectName(QLatin1String(name));
    box->setStyleSheet(frameStyle(box->objectName(), false));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(6, 6, 6, 6);
    auto *icon = new QLabel(box);
    icon->setPixmap(material.icon(24));
    icon->setAlignment(Qt::AlignCenter);
    row->addWidget(icon);
    row->addWidget(new QLabel(text, box), 1);
    box->hide();
    m_frames[frame] = box;
    return box;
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

void LayersWidget::setBasePointsWidgetVisible(bool visible)
{
    m_checkBoxShowBasePoints->setVisible(visible);
}

void LayersWidget::setViewBasePointsToolTip(const QString &text)
{
    m_buttonViewBasePoints->setToolTip(text);
}

void LayersWidget::setMaterialAssignedPointsCheckBoxVisible(bool visible)
{
    m_checkBoxShowMaterialAssignedPoints->setVisible(visible);
}

void LayersWidget::setCurrentMaterial(const QSharedPointer<AbstractMaterial> &material, Document::Mode side)
{
    m_currentMaterial = material;
    const int type = material ? material->type() : -1;
    const bool stator = side == Document::Mode::GeometryStator;
    const bool rotor = side == Document::Mode::GeometryRotor;
    const bool highlighted[FrameCount] = {
        type == AbstractMaterial::GeneralType,
        stator && type == AbstractMaterial::IronType,
        stator && type == AbstractMaterial::WindingType,
        rotor && type == AbstractMaterial::IronType,
        rotor && type == AbstractMaterial::MagnetType,
        type == AbstractMaterial::ConductorType,
    };
    for (int i = 0; i < FrameCount; ++i)
        m_frames[i]->setStyleSheet(frameStyle(m_frames[i]->objectName(), highlighted[i]));
}

void LayersWidget::updateMaterialFrames(const MaterialPointList &statorPoints, const MaterialPointList &rotorPoints)
{
    const QSet<int> s = materialTypes(statorPoints);
    const QSet<int> r = materialTypes(rotorPoints);
    m_frames[General]->setVisible(s.contains(AbstractMaterial::GeneralType) || r.contains(AbstractMaterial::GeneralType));
    m_frames[IronStator]->setVisible(s.contains(AbstractMaterial::IronType));
    m_frames[WindingStator]->setVisible(s.contains(AbstractMaterial::WindingType));
    m_frames[IronRotor]->setVisible(r.contains(AbstractMaterial::IronType));
    m_frames[MagnetRotor]->setVisible(r.contains(AbstractMaterial::MagnetType));
    m_frames[ConductorRotor]->setVisible(r.contains(AbstractMaterial::ConductorType));
    m_labelMaterialsLegend->setVisible(!s.isEmpty() || !r.isEmpty());
}
