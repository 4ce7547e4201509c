/*
 * Lists the rows of swgTable() in table order, so that an item's index is also its row, and
 * reports changes by gauge name.
 */
#include "materialwidgets/wireswgcombobox.h"

#include "materials/wiregauge.h"

WireSwgComboBox::WireSwgComboBox(QWidget *parent) : QComboBox(parent)
{
    for (const WireGauge &row : swgTable())
        addItem(row.name);
    setCurrentIndex(swgIndex(QStringLiteral("24 SWG")));
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WireSwgComboBox::onCurrentIndexChanged);
}

void WireSwgComboBox::setCurrentName(const QString &name)
{
    setCurrentIndex(swgIndex(name));
}

void WireSwgComboBox::onCurrentIndexChanged(int index)
{
    const QList<WireGauge> &table = swgTable();
    // A cleared selection arrives as -1, which has no row.
    if (index < 0 || index >= table.size())
        return;
    Q_EMIT currentNameChanged(table.at(index).name);
}
