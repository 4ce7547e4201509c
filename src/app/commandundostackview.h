#pragma once

#include "app/commandstackview.h"

// The Undo button's history: the commands that can be undone, newest first.
class CommandUndoStackView : public CommandStackView
{
    Q_OBJECT
public:
    explicit CommandUndoStackView(QWidget *parent = nullptr);

protected:
    void updateLabel() override;
    QList<int> listedIndices() const override;
    void step() override;
    bool reached(int k) const override;
};
