/*
 * Shows a point as X, Y, radius and angle in a grid that folds to the width it is given.
 * setPosition() only changes the texts; the owner then calls fitWidth(), which measures the cells
 * and has arrange() rebuild the grid if the number of rows changes.
 */
#include "views/cursorposwidget.h"

#include "geometry/polarpoint.h"
#include "views/roundtodecimals.h"
#include "views/stylebackground.h"

#include "ui_cursorposwidget.h"

CursorPosWidget::CursorPosWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CursorPosWidget)
{
    ui->setupUi(this);
    ui->labelX->clear();
    ui->labelY->clear();
    ui->labelRadius->clear();
    ui->labelAngle->clear();
    setStyleSheet(QStringLiteral("QWidget#CursorPosWidget {background-color: rgba(245, 245, 245, 128);}"));
    // Mouse events pass through to the widget beneath, so the read-out never blocks the drawing.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

CursorPosWidget::~CursorPosWidget()
{
    delete ui;
}

void CursorPosWidget::setPosition(const QPointF &pos, const int &decimals)
{
    const QString pattern = QStringLiteral("%1");
    // The 'g' format drops trailing zeros, 12.5 rather than 12.500, so the text width varies with
    // the position.
    ui->labelX->setText(pattern.arg(roundToDecimals(pos.x(), decimals), 0, 'g', -1, QChar(' ')));
    ui->labelY->setText(pattern.arg(roundToDecimals(pos.y(), decimals), 0, 'g', -1, QChar(' ')));
    const PolarPoint polar(pos);
    ui->labelRadius->setText(pattern.arg(roundToDecimals(polar.radius, decimals), 0, 'g', -1, QChar(' ')));
    // The angle is rounded to one decimal whatever `decimals` says.
    ui->labelAngle->setText(QStringLiteral("%1°").arg(roundToDecimals(polar.angle, 1), 0, 'g', -1, QChar(' ')));
}

QString CursorPosWidget::xText() const
{
    return ui->labelX->text();
}

QString CursorPosWidget::yText() const
{
    return ui->labelY->text();
}

QString CursorPosWidget::radiusText() const
{
    return ui->labelRadius->text();
}

QString CursorPosWidget::angleText() const
{
    return ui->labelAngle->text();
}

void CursorPosWidget::fitWidth(int width)
{
    // One line where it fits, else two (X and Y, R and A), else one pair a
    // line.
    const QMargins margins = ui->gridLayout->contentsMargins();
    const QList<QWidget *> cells = this->cells();
    int rows = 1;
    // Only one and two rows are measured; if neither fits, the loop ends with four rows, taken
    // without a test.
    for (; rows < 4; rows *= 2) {
        const int columns = cells.size() / rows;
        // With cells of 10 and 40 in turn, margins of 18 in total and gaps of 6, one row needs 18
        // + 42 + 200 = 260 and two rows 18 + 18 + 100 = 136.
        int line = margins.left() + margins.right() + (columns - 1) * ui->gridLayout->horizontalSpacing();
        for (int column = 0; column < columns; ++column) {
            int widest = 0;
            for (int row = 0; row < rows; ++row) {
                const QWidget *cell = cells.at(row * columns + column);
                widest = qMax(widest, qMax(cell->sizeHint().width(), cell->minimumWidth()));
            }
            line += widest;
        }
        if (line <= width)
            break;
    }
    // The grid is rebuilt only on a change, as this runs with every mouse move.
    if (rows != m_rows)
        arrange(rows);
}

QList<QWidget *> CursorPosWidget::cells() const
{
    // Each caption is directly followed by its value; fitWidth() and arrange() rely on this order
    // to keep pairs together.
    return {ui->label_1, ui->labelX, ui->label_2, ui->labelY, ui->label_3, ui->labelRadius, ui->label_4, ui->labelAngle};
}

void CursorPosWidget::arrange(int rows)
{
    const QList<QWidget *> cells = this->cells();
    for (QWidget *cell : cells)
        ui->gridLayout->removeWidget(cell);
    const int columns = cells.size() / rows;
    // Fills row by row: with four columns, cell 5 lands in row 1, column 1.
    for (int i = 0; i < cells.size(); ++i)
        ui->gridLayout->addWidget(cells.at(i), i / columns, i % columns);
    m_rows = rows;
    // Applied at once, because the caller asks for the size hint right afterwards.
    ui->gridLayout->activate();
}

void CursorPosWidget::paintEvent(QPaintEvent *)
{
    paintStyleBackground(this);
}
