#pragma once

// Types a text into a field in place of what it shows, as a user who selects
// the field's text and types over it; nothing is confirmed.

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTest>

inline void typeOver(QWidget *field, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        spin->selectAll();
    QTest::keyClicks(field, text);
}
