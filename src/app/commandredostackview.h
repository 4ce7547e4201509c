#pragma once

#include "app/commandstackview.h"

// The Redo button's history: the commands that can be redone, next first.
class CommandRedoStackView : public CommandStackView
{
    Q_OBJECT
public:
    explicit CommandRedoStackView(QWidget *parent = nullptr);

protected:
    void updateLabel() override;
    QList<int> listedIndices() const override;
    void step() override;
    bool reached(int k) const override;
};
