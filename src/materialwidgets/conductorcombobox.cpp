/*
 * Fills a combo box with the library's conductor materials after a "Not assigned" entry, and
 * converts between the QVariant records the base class handles and MaterialConductorDescribe.
 */
#include "materialwidgets/conductorcombobox.h"

#include "materials/materiallibrary.h"

ConductorComboBox::ConductorComboBox(QWidget *parent) : MaterialComboBox(parent)
{
    QList<QVariant> records;
    QStringList names;
    for (const MaterialConductorDescribe &record : conductorMaterials()) {
        records.append(QVariant::fromValue(record));
        names.append(record.name);
    }
    fill(tr("Not assigned"), QVariant::fromValue(MaterialConductorDescribe()), records, names);
}

MaterialConductorDescribe ConductorComboBox::currentMaterial() const
{
    // Index 0 is the "Not assigned" entry and -1 means no current item; both give a default
    // record.
    if (currentIndex() <= 0)
        return MaterialConductorDescribe();
    return recordOf<MaterialConductorDescribe>(itemRecord(currentIndex()));
}

QString ConductorComboBox::recordName(const QVariant &record) const
{
    return recordOf<MaterialConductorDescribe>(record).name;
}

QVariant ConductorComboBox::recordWithName(const QString &name) const
{
    MaterialConductorDescribe record;
    record.name = name;
    return QVariant::fromValue(record);
}
