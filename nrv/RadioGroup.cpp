/*
 * Lays radio buttons out in a row and gives each its list position as its id in the button group,
 * so the checked id is the item index itself.
 */
#include "nrv/RadioGroup.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

namespace nrv
{

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    for (const QString& text : items) {
        auto* b = new QRadioButton(text, this);
        group_->addButton(b, static_cast<int>(buttons_.size()));
        buttons_ << b;
        layout->addWidget(b);
    }
    // A change toggles two buttons, the old one off and the new one on; passing on only the latter
    // gives one signal per change.
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit selectionChanged();
    });
}

int RadioGroup::itemIndex() const
{
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // An index outside the list yields null, so -1 leaves the selection as it is.
    if (QRadioButton* b = buttons_.value(index))
        b->setChecked(true);
}

QString RadioGroup::itemText(int index) const
{
    const QRadioButton* b = buttons_.value(index);
    return b ? b->text() : QString();
}

} // namespace nrv
