#pragma once

#include <QWidget>

namespace Ui {
class ProtectedWidget;
}

// The banner of a protected document opened by a parent program: a link back to
// the suite's main window.
class ProtectedWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ProtectedWidget(QWidget *parent = nullptr);
    ~ProtectedWidget() override;

Q_SIGNALS:
    void linkActivated();

private:
    Ui::ProtectedWidget *ui;
};
