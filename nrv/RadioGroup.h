#pragma once
#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace nrv
{

// A captioned group of radio buttons with one selected item.
// selectionChanged is emitted whenever the selected item changes, by the user or by setItemIndex.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int count() const { return static_cast<int>(buttons_.size()); }
    int itemIndex() const; // -1 when nothing is selected
    void setItemIndex(int index);
    QString itemText(int index) const;
    QRadioButton* button(int index) const { return buttons_.value(index); }

signals:
    void selectionChanged();

private:
    QButtonGroup* group_;
    QList<QRadioButton*> buttons_;
};

} // namespace nrv
