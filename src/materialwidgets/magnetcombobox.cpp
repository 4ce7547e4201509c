/*
 * Fills the combo box with one item per magnet record, in the order of magnetMaterials(), and
 * turns the stored variants back into typed records for the base class and for callers.
 */
#include "materialwidgets/magnetcombobox.h"

#include "materials/materiallibrary.h"

MagnetComboBox::MagnetComboBox(QWidget *parent) : MaterialComboBox(parent)
{
    QList<QVariant> records;
    QStringList names;
    for (const MaterialMagnetDescribe &record : magnetMaterials()) {
        records.append(QVariant::fromValue(record));
        names.append(record.name);
    }
    fill(tr("Not assigned"), QVariant::fromValue(MaterialMagnetDescribe()), records, names);
}

MaterialMagnetDescribe MagnetComboBox::currentMaterial() const
{
    // Index 0 is the "Not assigned" item and -1 means no current item; both give a default record.
    if (currentIndex() <= 0)
        return MaterialMagnetDescribe();
    return recordOf<MaterialMagnetDescribe>(itemRecord(currentIndex()));
}

QString MagnetComboBox::recordName(const QVariant &record) const
{
    return recordOf<MaterialMagnetDescribe>(record).name;
}

QVariant MagnetComboBox::recordWithName(const QString &name) const
{
    MaterialMagnetDescribe record;
    record.name = name;
    return QVariant::fromValue(record);
}
