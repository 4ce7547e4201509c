#pragma once

#include "materials/materialconductordescribe.h"
#include "materialwidgets/materialcombobox.h"

// Picks a conductor material of the library by name.
class ConductorComboBox : public MaterialComboBox
{
    Q_OBJECT
public:
    explicit ConductorComboBox(QWidget *parent = nullptr);

    // A copy of the current item's record; a default record for "Not assigned"
    // and a record carrying only the name for a missing material.
    MaterialConductorDescribe currentMaterial() const;

protected:
    QString recordName(const QVariant &record) const override;
    QVariant recordWithName(const QString &name) const override;
};
