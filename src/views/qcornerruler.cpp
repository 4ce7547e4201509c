/*
 * Paints a plain square in the same light grey as the background of QDRuler.
 */
#include "views/qcornerruler.h"

#include <QPainter>

QCornerRuler::QCornerRuler(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(20, 20);
    setBackgroundRole(QPalette::Window);
}

void QCornerRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(245, 245, 245));
}
