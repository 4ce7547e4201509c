#pragma once

#include "materials/materialmagnetdescribe.h"
#include "materialwidgets/materialcombobox.h"

// Picks a magnet material of the library by name.
class MagnetComboBox : public MaterialComboBox
{
    Q_OBJECT
public:
    explicit MagnetComboBox(QWidget *parent = nullptr);

    // A copy of the current item's record; a default record for "Not assigned"
    // and a record carrying only the name for a missing material.
    MaterialMagnetDescribe currentMaterial() const;

protected:
    QString recordName(const QVariant &record) const override;
    QVariant recordWithName(const QString &name) const override;
};
