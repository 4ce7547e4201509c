#include "materialwidgets/conductorcombobox.h"

#include "materials/materiallibrary.h"

namespace {

MaterialConductorDescribe toRecord(QVariant data)
{
    if (data.userType() == qMetaTypeId<MaterialConductorDescribe>())
        return data.value<MaterialConductorDescribe>();
    if (data.isValid() && data.convert(qMetaTypeId<MaterialConductorDescribe>()))
        return data.value<MaterialConductorDescribe>();
    return MaterialConductorDescribe();
}

} // namespace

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
    if (currentIndex() <= 0)
        return MaterialConductorDescribe();
    return toRecord(itemRecord(currentIndex()));
}

QString ConductorComboBox::recordName(const QVariant &record) const
{
    return toRecord(record).name;
}

QVariant ConductorComboBox::recordWithName(const QString &name) const
{
    MaterialConductorDescribe record;
    record.name = name;
    return QVariant::fromValue(record);
}
