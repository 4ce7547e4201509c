/*
 * Keeps a list with item 0 for no material, items 1 to m_libraryCount for the library and at most
 * one further item for a name the library lacks. fill() has to run before a selection, since it
 * sets m_libraryCount and connects the change signal. The virtual recordName() and
 * recordWithName() let this class compare and build records whose type it does not know.
 */
#include "materialwidgets/materialcombobox.h"

namespace {
// Marks the item of a material that the library lacks.
const int missingRole = Qt::UserRole + 1;
} // namespace

MaterialComboBox::MaterialComboBox(QWidget *parent) : QComboBox(parent) {}

void MaterialComboBox::fill(const QString &notAssignedText, const QVariant &defaultRecord,
                            const QList<QVariant> &records, const QStringList &names)
{
    m_notAssignedText = notAssignedText;
    addItem(notAssignedText, defaultRecord);
    for (int i = 0; i < records.size(); ++i)
        addItem(names.at(i), records.at(i));
    m_libraryCount = records.size();
    setCurrentIndex(0);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MaterialComboBox::onCurrentIndexChanged);
}

bool MaterialComboBox::isMaterialAssigned() const
{
    return currentIndex() > 0;
}

bool MaterialComboBox::isMaterialAvailable() const
{
    // Without a missing item missingIndex() is -1, which an index above 0 can't equal.
    return currentIndex() > 0 && currentIndex() != missingIndex();
}

QString MaterialComboBox::currentMaterialName() const
{
    if (currentIndex() <= 0)
        return QString();
    return recordName(itemRecord(currentIndex()));
}

QVariant MaterialComboBox::itemRecord(int index) const
{
    if (index < 0 || index >= count())
        return QVariant();
    return itemData(index, Qt::UserRole);
}

int MaterialComboBox::missingIndex() const
{
    // With 5 library records the items are 0 to 5 and count() is 6, so index 6 fails the test and
    // the result is -1; once the missing item is added, it is 6.
    const int index = m_libraryCount + 1;
    return index < count() && itemData(index, missingRole).toBool() ? index : -1;
}

void MaterialComboBox::setCurrentMaterial(const QString &name)
{
    if (name.isEmpty() || name == m_notAssignedText) {
        setCurrentIndex(0);
        return;
    }
    for (int i = 1; i <= m_libraryCount; ++i) {
        if (recordName(itemRecord(i)) == name) {
            setCurrentIndex(i);
            return;
        }
    }
    int missing = missingIndex();
    if (missing < 0) {
        addItem(QString(), QVariant());
        missing = count() - 1;
        setItemData(missing, true, missingRole);
    } else if (recordName(itemRecord(missing)) == name) {
        setCurrentIndex(missing);
        return;
    }
    if (missing == currentIndex()) {
        // Another missing name in place of the current one: a change of the
        // current material without a change of index.
        setItemText(missing, tr("%1 (missing)").arg(name));
        setItemData(missing, recordWithName(name), Qt::UserRole);
        Q_EMIT currentMaterialChanged(name);
        return;
    }
    // Text and record are set before the index changes, because onCurrentIndexChanged() reads the
    // name it emits from the record.
    setItemText(missing, tr("%1 (missing)").arg(name));
    setItemData(missing, recordWithName(name), Qt::UserRole);
    setCurrentIndex(missing);
}

void MaterialComboBox::onCurrentIndexChanged()
{
    if (currentIndex() < 0)
        return;
    Q_EMIT currentMaterialChanged(currentMaterialName());
}
