#include "editors/layerswidget.h"

#include "core/document.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

LayersWidget::LayersWidget(QWidget *parent)
    : QWidget(parent)
    , m_checkBoxShowBasePoints(new QCheckBox(tr("Show base points"), this))
    , m_checkBoxShowMaterialAssignedPoints(new QCheckBox(tr("Show material assigned points"), this))
    , m_buttonViewBasePoints(new QPushButton(tr("View base points"), this))
{
    m_checkBoxShowBasePoints->setObjectName(QStringLiteral("checkBoxShowBasePoints"));
    m_checkBoxShowMaterialAssignedPoints->setObjectName(QStringLiteral("checkBoxShowMaterialAssignedPoints"));
    m_buttonViewBasePoints->setObjectName(QStringLiteral("buttonViewBasePoints"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_checkBoxShowBasePoints);
    layout->addWidget(m_buttonViewBasePoints);
    layout->addWidget(m_checkBoxShowMaterialAssignedPoints);
    layout->addStretch(1);

    connect(m_checkBoxShowBasePoints, &QCheckBox::toggled, this, &LayersWidget::visibleBasePointsChanged);
    connect(m_checkBoxShowMaterialAssignedPoints, &QCheckBox::toggled, this,
            &LayersWidget::visibleMaterialAssignedPointsChanged);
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
