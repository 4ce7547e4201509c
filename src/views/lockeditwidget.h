#pragma once

#include <QWidget>

namespace Ui {
class LockEditWidget;
}

// The banner of a document opened read-only by a parent program: a link back to
// the suite's main window.
class LockEditWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LockEditWidget(QWidget *parent = nullptr);
    ~LockEditWidget() override;

Q_SIGNALS:
    void linkActivated();

private:
    Ui::LockEditWidget *ui;
};
