#include "views/warningfadelabel.h"

WarningFadeLabel::WarningFadeLabel(QWidget *parent)
    : FadeLabel(parent)
{
    setStyleSheet(QStringLiteral("color: rgb(128, 0, 0); background-color: rgba(255, 217, 217, 150); "
                                 "border: 1px solid rgb(255, 197, 197);"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(scaledFont(font(), 1.5));
    setAlignment(Qt::AlignCenter);
    setMargin(0);
    setWordWrap(true);
}
