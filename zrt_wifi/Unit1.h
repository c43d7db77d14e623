/*
 * Declares a main window whose one own member is its constructor.
 */
#pragma once
#include <QMainWindow>

namespace zrt {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};

} // namespace zrt
