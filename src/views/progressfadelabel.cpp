/*
 * Styles a label as a rounded, half-transparent grey and blue banner.
 */
#include "views/progressfadelabel.h"

ProgressFadeLabel::ProgressFadeLabel(const QString &text, QWidget *parent)
    : FadeLabel(parent)
{
    setStyleSheet(QStringLiteral("color: rgb(128, 128, 128); background-color: rgba(204, 228, 247, 200); "
                                 "border: 1px solid rgb(197, 197, 197); border-radius: 10px;"));
    setFont(scaledFont(font(), 1.5));
    setMargin(20);
    setAlignment(Qt::AlignCenter);
    setText(text);
    // Sized last, since text, font and margin all count in the size.
    adjustSize();
}
