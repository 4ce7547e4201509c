#pragma once

#include "views/fadelabel.h"

#include <QMargins>
#include <QRect>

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
    // Sizes the banner for `area` (the view's viewport) and centres it there:
    // the form's own size where the area allows, narrower where it does not,
    // its check box's caption then broken into lines.
    void placeIn(const QRect &area);

    // The banner's own content, laid out by its form (a label's hints would
    // know only its empty text).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void buttonClicked();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Ui::ModifiedFadeLabel *ui;
    QSize m_formSize;
    QMargins m_formMargins;
    QRect m_area;
};
