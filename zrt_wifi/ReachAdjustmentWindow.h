#pragma once
#include <QDialog>

namespace zrt
{

class ReachAdjustmentWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ReachAdjustmentWindow(QWidget* parent = nullptr);
};

extern ReachAdjustmentWindow* reachAdjustmentWindow;

} // namespace zrt
