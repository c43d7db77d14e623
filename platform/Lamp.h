#pragma once
#include <QColor>
#include <QWidget>

namespace platform
{

// A round lamp filled with one colour (the activity lamps of the monitoring windows).
class Lamp : public QWidget
{
    Q_OBJECT
public:
    explicit Lamp(QWidget* parent = nullptr, QColor brush = Qt::red);

    QColor brushColor() const { return brush_; }
    void setBrushColor(const QColor& color);

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush_;
};

} // namespace platform
