#pragma once

#include "materials/materialirondescribe.h"
#include "materialwidgets/materialcombobox.h"

// Picks a iron material of the library by name.
class IronComboBox : public MaterialComboBox
{
    Q_OBJECT
public:
    explicit IronComboBox(QWidget *parent = nullptr);

    // A copy of the current item's record; a default record for "Not assigned"
    // and a record carrying only the name for a missing material.
    MaterialIronDescribe currentMaterial() const;

protected:
    QString recordName(const QVariant &record) const override;
    QVariant recordWithName(const QString &name) const override;
};
