#pragma once

#include "views/fadelabel.h"

namespace Ui {
class ModifiedFadeLabel;
}

// The "Geometry modified" banner with its "Apply" button and the check box that
// mirrors the main window's apply-right-away flag.
class ModifiedFadeLabel : public FadeLabel
{
    Q_OBJECT
public:
    explicit ModifiedFadeLabel(QWidget *parent = nullptr);
    ~ModifiedFadeLabel() override;

    void setApplyEnabled(bool enabled);

Q_SIGNALS:
    void buttonClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::ModifiedFadeLabel *ui;
};
