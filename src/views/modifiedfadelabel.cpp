#include "views/modifiedfadelabel.h"

#include "views/buttontextwrap.h"
#include "views/workspace.h"

#include "ui_modifiedfadelabel.h"

#include <QEvent>
#include <QLayout>

ModifiedFadeLabel::ModifiedFadeLabel(QWidget *parent)
    : FadeLabel(parent)
    , ui(new Ui::ModifiedFadeLabel)
{
    ui->setupUi(this);
    m_formSize = size();
    m_formMargins = layout()->contentsMargins();
    // In a narrow drawing the banner narrows too: its texts break into lines.
    ui->labelText->setWordWrap(true);
    new ButtonTextWrap(ui->checkBoxRigthAwayApplyChanges);

    // The check box mirrors the one flag of the main window; without a main
    // window there is no flag to mirror.
    Workspace::mirrorRightAwaySwitch(ui->checkBoxRigthAwayApplyChanges);
    connect(ui->buttonApply, &QPushButton::clicked, this, &ModifiedFadeLabel::buttonClicked);
}

ModifiedFadeLabel::~ModifiedFadeLabel()
{
    delete ui;
}

void ModifiedFadeLabel::setApplyEnabled(bool enabled)
{
    ui->buttonApply->setEnabled(enabled);
}

void ModifiedFadeLabel::showEvent(QShowEvent *event)
{
    FadeLabel::showEvent(event);
    // The separator and the check box only make sense while the flag is off; with
    // no main window there is no flag to switch, so they stay hidden.
    const Workspace *workspace = Workspace::instance();
    ui->widgetRigthAway->setVisible(workspace && !workspace->rightAwayApplyChangesGeometry());
}

QSize ModifiedFadeLabel::sizeHint() const
{
    return layout()->totalSizeHint();
}

QSize ModifiedFadeLabel::minimumSizeHint() const
{
    return layout()->totalMinimumSize();
}

void ModifiedFadeLabel::placeIn(const QRect &area)
{
    m_area = area;
    // A little of the drawing shows on either side; in a narrow drawing the
    // banner's own margins narrow too.
    constexpr int Margin = 6;
    const int margin = area.width() - 2 * Margin < m_formSize.width() ? Margin : m_formMargins.left();
    if (layout()->contentsMargins().left() != margin)
        layout()->setContentsMargins(margin, margin, margin, margin);
    const int width = qMax(qMin(m_formSize.width(), area.width() - 2 * Margin), minimumSizeHint().width());
    const int content = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    const int height = qMax(m_formSize.height(), content);
    QRect banner(0, 0, width, height);
    banner.moveCenter(area.center());
    setGeometry(banner);
}

bool ModifiedFadeLabel::event(QEvent *event)
{
    // The check box's caption was broken anew: the banner takes its height.
    const bool result = FadeLabel::event(event);
    if (event->type() == QEvent::LayoutRequest && m_area.isValid())
        placeIn(m_area);
    return result;
}
