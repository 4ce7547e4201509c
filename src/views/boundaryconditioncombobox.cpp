/*
 * Offers the boundary conditions a machine allows and reports the chosen one as a typed value.
 * updateItems() rebuilds the list silently, after which the caller sets the value; a change of
 * index outside that goes through onCurrentIndexChanged() to the signal.
 */
#include "views/boundaryconditioncombobox.h"

#include "views/enumerationcombobox.h"

#include <QDebug>
#include <QSignalBlocker>

BoundaryConditionComboBox::BoundaryConditionComboBox(QWidget *parent) : QComboBox(parent)
{
    // Filled before the connection is made, so the list holds None from the start.
    updateItems(Document::None, 1);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &BoundaryConditionComboBox::onCurrentIndexChanged);
}

void BoundaryConditionComboBox::setCurrentValue(const Document::BoundaryCondition &value)
{
    EnumerationComboBox::setCurrentValue(this, value);
}

void BoundaryConditionComboBox::updateItems(const Document::BoundaryCondition &allowed, int numberPolePairs)
{
    // Read before clear(), which resets the index.
    int index = currentIndex();
    const QSignalBlocker blocker(this);
    clear();
    if (allowed == Document::Antiperiodic) {
        EnumerationComboBox::addItem(this, tr("Antiperiodic"), Document::Antiperiodic);
        if (numberPolePairs > 1)
            EnumerationComboBox::addItem(this, tr("Periodic"), Document::Periodic);
    } else if (allowed == Document::Periodic) {
        if (numberPolePairs > 1)
            EnumerationComboBox::addItem(this, tr("Periodic"), Document::Periodic);
        else
            qWarning("Set BoundaryCondition::Periodic and numberPolePair < 2");
    }
    EnumerationComboBox::addItem(this, tr("None"), Document::None);
    // The position is kept, not the value. With None at index 2 of three items, a change to
    // Periodic leaves two items, so index 2 is gone and the item of `allowed` is selected.
    if (index != -1 && index >= count())
        index = findData(QVariant::fromValue(allowed), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(index);
}

void BoundaryConditionComboBox::onCurrentIndexChanged()
{
    Document::BoundaryCondition value = Document::Antiperiodic;
    if (EnumerationComboBox::currentValue(this, &value))
        Q_EMIT currentValueChanged(value);
}
