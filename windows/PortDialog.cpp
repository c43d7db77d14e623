/*
 * Offers a list of ports as radio buttons and keeps the index picked. setPorts has to run before
 * each showing, because choose() and cancel() delete the buttons. Showing the dialog resets the
 * result, fits the size to the items, places it under the anchor and preselects the first port.
 * Callers read chosenIndex() afterwards; it refers to the list last given to setPorts.
 */
#include "windows/PortDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/WindowMove.h"

namespace windows
{

namespace
{

constexpr int kItemHeight = 20;
constexpr int kExtraHeight = 17;

QWidget* buttonPanel(QWidget* parent, const char* name, QPushButton* button)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(button);
    return panel;
}

} // namespace

PortDialog::PortDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Выбрать СОМ порт"));

    portGroup = new QGroupBox(QStringLiteral("Выбрать СОМ порт"), this);
    portGroup->setObjectName(QStringLiteral("sRadioGroup1"));
    itemLayout_ = new QVBoxLayout(portGroup);
    itemLayout_->setSpacing(0);
    buttons_ = new QButtonGroup(this);

    chooseButton = new QPushButton(QStringLiteral("Выбрать"), this);
    chooseButton->setObjectName(QStringLiteral("sBitBtn1"));
    chooseButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("sBitBtn2"));
    choosePanel = buttonPanel(this, "sPanel1", chooseButton);
    cancelPanel = buttonPanel(this, "sPanel2", cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(portGroup, 1);
    layout->addWidget(choosePanel);
    layout->addWidget(cancelPanel);

    connect(chooseButton, &QPushButton::clicked, this, &PortDialog::choose);
    connect(cancelButton, &QPushButton::clicked, this, &PortDialog::cancel);
}

void PortDialog::setPorts(const QStringList& ports)
{
    clearItems();
    for (const QString& port : ports) {
        auto* radio = new QRadioButton(port, portGroup);
        // The button's id is its position in radios_, so checkedId() can serve as the index; it is
        // -1 when nothing is checked.
        buttons_->addButton(radio, static_cast<int>(radios_.size()));
        itemLayout_->addWidget(radio);
        radios_ << radio;
    }
}

QStringList PortDialog::items() const
{
    QStringList out;
    for (const QRadioButton* r : radios_)
        out << r->text();
    return out;
}

int PortDialog::selectedIndex() const
{
    return buttons_->checkedId();
}

void PortDialog::selectItem(int index)
{
    if (index >= 0 && index < radios_.size())
        radios_[index]->setChecked(true);
}

void PortDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // they must not reset the selection.
    if (!event->spontaneous())
        onShow();
}

void PortDialog::onShow()
{
    chosenIndex_ = -1;
    layout()->activate();
    // Three ports, for example, give 20 * 3 + 17 = 77 pixels plus the height hints of the two
    // button panels.
    const int designed = kItemHeight * static_cast<int>(radios_.size()) + choosePanel->sizeHint().height() +
                         cancelPanel->sizeHint().height() + kExtraHeight;
    // Never smaller than the items need, so that no port name is cut off under a large font.
    resize(std::max(sizeHint().width(), 180), std::max(designed, sizeHint().height()));
    // Below the button that opened it, as far as the screen allows.
    if (anchor_)
        platform::MoveOntoScreen(this, anchor_->mapToGlobal(QPoint(0, anchor_->height())), anchor_);
    // With no ports this does nothing, and choose() then reports -1.
    selectItem(0);
}

void PortDialog::choose()
{
    // Read before clearItems(), which deletes the checked button and would leave only -1 to read.
    chosenIndex_ = selectedIndex();
    clearItems();
    done(QDialog::Accepted);
}

void PortDialog::cancel()
{
    chosenIndex_ = -1;
    clearItems();
    done(QDialog::Rejected);
}

void PortDialog::reject()
{
    // Esc and closing the window arrive here, so they too reset the index and drop the items.
    cancel();
}

void PortDialog::clearItems()
{
    for (QRadioButton* r : radios_) {
        buttons_->removeButton(r);
        delete r;
    }
    radios_.clear();
}

} // namespace windows
