#pragma once

#include "views/fadelabel.h"

// The centred "Generating geometry..." banner of a geometry view.
class ProgressFadeLabel : public FadeLabel
{
public:
    ProgressFadeLabel(const QString &text, QWidget *parent = nullptr);
};
