/*
 * Declares a bare main window whose constructor sets the title.
 */
#pragma once
#include <QMainWindow>

namespace luva {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};

} // namespace luva
