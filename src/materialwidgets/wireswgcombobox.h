#pragma once

#include <QComboBox>

// Chooses a Standard Wire Gauge size by name; shows "24 SWG" when created.
class WireSwgComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit WireSwgComboBox(QWidget *parent = nullptr);

    // Selects the row of that name; a name not in the table clears the
    // selection.
    void setCurrentName(const QString &name);

Q_SIGNALS:
    // After every change of the current item to a row of the table.  A cleared
    // selection emits nothing.
    void currentNameChanged(const QString &name);

private:
    void onCurrentIndexChanged(int index);
};
