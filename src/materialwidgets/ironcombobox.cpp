/*
 * Fills a combo box with the library's iron materials after a "Not assigned" entry, and converts
 * between the QVariant records the base class handles and MaterialIronDescribe.
 */
#include "materialwidgets/ironcombobox.h"

#include "materials/materiallibrary.h"

IronComboBox::IronComboBox(QWidget *parent) : MaterialComboBox(parent)
{
    QList<QVariant> records;
    QStringList names;
    for (const MaterialIronDescribe &record : ironMaterials()) {
        records.append(QVariant::fromValue(record));
        names.append(record.name);
    }
    fill(tr("Not assigned"), QVariant::fromValue(MaterialIronDescribe()), records, names);
}

MaterialIronDescribe IronComboBox::currentMaterial() const
{
    // Index 0 is the "Not assigned" entry and -1 means no current item; both give a default
    // record.
    if (currentIndex() <= 0)
        return MaterialIronDescribe();
    return recordOf<MaterialIronDescribe>(itemRecord(currentIndex()));
}

QString IronComboBox::recordName(const QVariant &record) const
{
    return recordOf<MaterialIronDescribe>(record).name;
}

QVariant IronComboBox::recordWithName(const QString &name) const
{
    MaterialIronDescribe record;
    record.name = name;
    return QVariant::fromValue(record);
}
