/*
 * Offers three airgap mesh factors, 1.0, 1.5 and 2.0, as combo box items and passes on the chosen
 * one by signal.
 */
#include "views/airgapmeshqualitycombobox.h"

#include "views/enumerationcombobox.h"

AirgapMeshQualityComboBox::AirgapMeshQualityComboBox(QWidget *parent) : QComboBox(parent)
{
    clear();
    EnumerationComboBox::addItem(this, tr("High"), 1.0);
    EnumerationComboBox::addItem(this, tr("Medium"), 1.5);
    EnumerationComboBox::addItem(this, tr("Low"), 2.0);
    // Connected after the items are added, so filling the box does not run the handler.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &AirgapMeshQualityComboBox::onCurrentIndexChanged);
}

void AirgapMeshQualityComboBox::setCurrentValue(const double &value)
{
    EnumerationComboBox::setCurrentValue(this, value);
}

void AirgapMeshQualityComboBox::onCurrentIndexChanged()
{
    double value{};
    if (EnumerationComboBox::currentValue(this, &value))
        Q_EMIT currentValueChanged(value);
}
