#pragma once

#include "views/fadelabel.h"

// The warning strip along the bottom of a geometry view.
class WarningFadeLabel : public FadeLabel
{
public:
    explicit WarningFadeLabel(QWidget *parent = nullptr);
};
