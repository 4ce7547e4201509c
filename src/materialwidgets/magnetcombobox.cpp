#include "materialwidgets/magnetcombobox.h"

#include "materials/materiallibrary.h"

namespace {

MaterialMagnetDescribe toRecord(QVariant data)
{
    if (data.userType() == qMetaTypeId<MaterialMagnetDescribe>())
        return data.value<MaterialMagnetDescribe>();
    if (data.isValid() && data.convert(qMetaTypeId<MaterialMagnetDescribe>()))
        return data.value<MaterialMagnetDescribe>();
    return MaterialMagnetDescribe();
}

} // namespace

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
    if (currentIndex() <= 0)
        return MaterialMagnetDescribe();
    return toRecord(itemRecord(currentIndex()));
}

QString MagnetComboBox::recordName(const QVariant &record) const
{
    return toRecord(record).name;
}

QVariant MagnetComboBox::recordWithName(const QString &name) const
{
    MaterialMagnetDescribe record;
    record.name = name;
    return QVariant::fromValue(record);
}
