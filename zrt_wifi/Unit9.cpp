/*
 * Builds a dialog showing two shapes in a row, both red at the start.
 */
#include "zrt_wifi/Unit9.h"

#include <QHBoxLayout>

#include "platform/Shape.h"

namespace zrt
{

TForm9* Form9 = nullptr;

TForm9::TForm9(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Мониторинг работы прибора"));
    auto* row = new QHBoxLayout(this);
    Shape2 = new platform::TShape(this, Qt::red);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape1 = new platform::TShape(this, Qt::red);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // Shape2 goes in first, so it precedes Shape1; the stretch takes the spare width and keeps
    // both together.
    row->addWidget(Shape2);
    row->addWidget(Shape1);
    row->addStretch();
}

} // namespace zrt
