#pragma once
#include <QMainWindow>

namespace nrv {

class TfMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfMain(QWidget* parent = nullptr);
};

} // namespace nrv
