#pragma once

#include <QWidget>

namespace Ui {
class UnlockEditWidget;
}

// The banner of a document that holds analysis data: an "Unlock" button.
class UnlockEditWidget : public QWidget
{
    Q_OBJECT
public:
    explicit UnlockEditWidget(QWidget *parent = nullptr);
    ~UnlockEditWidget() override;

Q_SIGNALS:
    void unlockClicked();

private:
    Ui::UnlockEditWidget *ui;
};
