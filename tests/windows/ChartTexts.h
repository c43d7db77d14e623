#pragma once
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QStringList>

namespace testsupport
{

// The texts a chart shows on its axes (titles and labels), read off the chart's scene once its window is
// shown at a size that leaves the labels room and has laid the chart out.
inline QStringList AxisTexts(QChartView& view)
{
    view.window()->resize(1000, 800);
    view.window()->show();
    QCoreApplication::processEvents();
    QStringList texts;
    for (QGraphicsItem* item : view.scene()->items()) {
        if (const auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText();
    }
    return texts;
}

// The texts among them that write a fraction, with a decimal point or a decimal comma.
inline QStringList Fractions(const QStringList& texts, QChar separator)
{
    const QRegularExpression fraction(QStringLiteral("^-?\\d+") + QRegularExpression::escape(separator) +
                                      QStringLiteral("\\d+$"));
    return texts.filter(fraction);
}

} // namespace testsupport
