/*
 * Paints an ellipse inset by one pixel, so the outline isn't clipped at the widget's edge; a
 * changed colour schedules a repaint, an equal one does nothing.
 */
#include "platform/Lamp.h"

#include <QPainter>

namespace platform
{

Lamp::Lamp(QWidget* parent, QColor brush) : QWidget(parent), brush_(brush)
{
    setFixedSize(sizeHint());
}

void Lamp::setBrushColor(const QColor& color)
{
    if (brush_ == color)
        return;
    brush_ = color;
    update();
}

void Lamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(brush_);
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

} // namespace platform
