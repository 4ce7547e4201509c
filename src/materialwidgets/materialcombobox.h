#pragma once

#include <QComboBox>
#include <QVariant>

// Base of the combo boxes that pick a material of the library by name.  Item 0
// is "Not assigned" (the empty name); items 1 to n are the library records in
// the library's order, each carrying a full copy of its record as item data.
//
// A project may name a material that this machine's library lacks.  Such a
// name is kept: setCurrentMaterial() shows it as an extra item "name
// (missing)" after the library, whose record carries only the name.
class MaterialComboBox : public QComboBox
{
    Q_OBJECT
public:
    // True when the current item names a material (library or missing).
    bool isMaterialAssigned() const;
    // True when the current item is a record of this machine's library.
    bool isMaterialAvailable() const;
    // The name of the current material; empty for "Not assigned".
    QString currentMaterialName() const;

    // Selects the material of that name (exact, case-sensitive).  An empty name
    // or the "Not assigned" text selects item 0; a name that the library lacks
    // selects the missing-material item.
    void setCurrentMaterial(const QString &name);

Q_SIGNALS:
    // After every change of the current item, with the current material's name
    // (empty for "Not assigned").
    void currentMaterialChanged(const QString &name);

protected:
    explicit MaterialComboBox(QWidget *parent);

    // Appends "Not assigned" and the library's items, makes item 0 current and
    // then connects the change signal, so that building emits nothing.
    void fill(const QString &notAssignedText, const QVariant &defaultRecord, const QList<QVariant> &records,
              const QStringList &names);

    // The record's name held by a variant of the class's record type.
    virtual QString recordName(const QVariant &record) const = 0;
    // A record of the class's type that carries only the name.
    virtual QVariant recordWithName(const QString &name) const = 0;
    // The item's record data (an invalid variant for no item).
    QVariant itemRecord(int index) const;
    // The record a variant holds or converts to; an empty record otherwise.
    template <typename Record>
    static Record recordOf(QVariant data)
    {
        if (data.userType() == qMetaTypeId<Record>())
            return data.value<Record>();
        if (data.isValid() && data.convert(qMetaTypeId<Record>()))
            return data.value<Record>();
        return Record();
    }

private:
    int missingIndex() const;
    void onCurrentIndexChanged();

    QString m_notAssignedText;
    int m_libraryCount = 0;
};
