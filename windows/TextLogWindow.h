#pragma once
#include <QDialog>

namespace windows
{

class TextLogWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TextLogWindow(QWidget* parent = nullptr);
};

extern TextLogWindow* textLogWindow;

} // namespace windows
