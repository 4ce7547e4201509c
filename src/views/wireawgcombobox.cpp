#include "views/wireawgcombobox.h"

#include "materials/wiregauge.h"

WireAwgComboBox::WireAwgComboBox(QWidget *parent) : QComboBox(parent)
{
    for (const WireGauge &row : awgTable())
        insertItem(count(), QIcon(), QStringLiteral("%1").arg(row.name));
    setCurrentIndex(awgIndex(QStringLiteral("24 AWG")));
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WireAwgComboBox::onCurrentIndexChanged);
}

void WireAwgComboBox::setCurrentName(const QString &name)
{
    setCurrentIndex(awgIndex(name));
}

void WireAwgComboBox::onCurrentIndexChanged(int index)
{
    const QList<WireGauge> &table = awgTable();
    if (index < 0 || index >= table.size())
        return;
    Q_EMIT currentNameChanged(table.at(index).name);
}
