#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;

// Breaks a check box's or radio button's caption into lines at the width the
// button is given, so that a narrow panel shows all of it.  The button then
// asks for the width of its longest word only.
class ButtonTextWrap : public QObject
{
    Q_OBJECT
public:
    explicit ButtonTextWrap(QAbstractButton *button);

    QAbstractButton *button() const { return m_button; }
    // The width the button asks for with its caption on one line.
    int lineWidth() const { return m_lineWidth; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();

    QAbstractButton *m_button;
    QString m_text; // the caption on one line
    QString m_shown;
    int m_lineWidth = 0;
};
