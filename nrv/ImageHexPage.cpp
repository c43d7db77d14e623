#include "nrv/ImageHexPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace nrv
{

LegendShape::LegendShape(const QColor& colour, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setFixedSize(28, 16);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setCursor(Qt::PointingHandCursor);
}

void LegendShape::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    emit pressed();
}

ImageHexPage::ImageHexPage(records::TRecorderImage& image, QWidget* parent) : QWidget(parent), image_(image)
{
    model = new ImageHexModel(this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("sgRAM"));
    grid->setModel(model);
    grid->verticalHeader()->hide();
    // Fixed sizes: a table of 44,292 rows is never measured row by row.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setDefaultSectionSize(24);
    grid->horizontalHeader()->setMinimumSectionSize(20);
    grid->horizontalHeader()->resizeSection(0, 60);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setMinimumWidth(grid->horizontalHeader()->length() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                          2 * grid->frameWidth() + 4);

    // The legend scrolls when the page is lower than its sixteen rows.
    auto* legendArea = new QScrollArea(this);
    legendArea->setWidgetResizable(true);
    legendArea->setFrameShape(QFrame::NoFrame);
    auto* legend = new QWidget(legendArea);
    auto* legendLayout = new QGridLayout(legend);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (const HexLegendEntry& entry : HexLegend()) {
        auto* shape = new LegendShape(entry.colour, legend);
        shape->setObjectName(QLatin1String(entry.shapeName));
        auto* label = new QLabel(entry.label, legend);
        legendLayout->addWidget(shape, row, 0);
        legendLayout->addWidget(label, row, 1);
        const int index = row;
        connect(shape, &LegendShape::pressed, this, [this, index] { jumpToLegendEntry(index); });
        legendShapes << shape;
        ++row;
    }
    legendLayout->setRowStretch(row, 1);
    legendLayout->setVerticalSpacing(2);
    legendArea->setWidget(legend);
    legendArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    legendArea_ = legendArea;
    fitLegendWidth();

    auto* jumpGroup = new QGroupBox(QStringLiteral("Прыгнуть к адресу, HEX"), this);
    addressEdit = new QLineEdit(QStringLiteral("0"), jumpGroup);
    addressEdit->setObjectName(QStringLiteral("sEdit1"));
    jumpButton = new QPushButton(QStringLiteral("Прыгнуть"), jumpGroup);
    jumpButton->setObjectName(QStringLiteral("sBitBtn1"));
    auto* jumpLayout = new QHBoxLayout(jumpGroup);
    jumpLayout->addWidget(addressEdit);
    jumpLayout->addWidget(jumpButton);
    addressEdit->installEventFilter(this);
    // Room for any address of the image; the rest of the row is the legend's.
    addressEdit->setMaximumWidth(addressEdit->fontMetrics().horizontalAdvance(QStringLiteral("0FFFFFFF")) +
                                 16);

    editDataButton = new QPushButton(QStringLiteral("Редактировать данные"), this);
    editDataButton->setObjectName(QStringLiteral("sBitBtn11"));
    editDataButton->setCheckable(true);

    // The jump and edit controls sit under the grid, so that the legend has the page's whole height for
    // its sixteen rows.
    auto* controls = new QHBoxLayout;
    controls->addWidget(jumpGroup, 1);
    controls->addWidget(editDataButton, 0, Qt::AlignBottom);
    auto* gridColumn = new QVBoxLayout;
    gridColumn->addWidget(grid, 1);
    gridColumn->addLayout(controls);
    auto* layout = new QHBoxLayout(this);
    // The sheet around the page keeps the margins.
    layout->setContentsMargins(0, 0, 0, 0);
    // The byte columns are always whole; the legend scrolls only on a page lower than its rows.
    layout->addLayout(gridColumn);
    layout->addWidget(legendArea, 1);

    connect(jumpButton, &QPushButton::clicked, this, &ImageHexPage::jumpToAddress);
    // The button's own state is set by toggleEditing, so a click only asks for the change.
    connect(editDataButton, &QPushButton::clicked, this, [this] {
        editDataButton->setChecked(!editDataButton->isChecked());
        toggleEditing();
    });
}

void ImageHexPage::fitLegendWidth()
{
    // The labels are never cut: the legend is as wide as its longest label. From the window's smallest
    // size up all its rows fit, so no room is kept for a scroll bar.
    QWidget* legend = legendArea_->widget();
    legendArea_->setMinimumWidth(legend->sizeHint().width() + 2 * legendArea_->frameWidth());
}

void ImageHexPage::showEvent(QShowEvent* event)
{
    fitLegendWidth();
    QWidget::showEvent(event);
}

void ImageHexPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (legendArea_ && (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange))
        fitLegendWidth();
}

void ImageHexPage::fill(std::size_t start, const std::uint8_t* bytes, std::size_t length)
{
    model->fill(start, bytes, length);
    grid->horizontalHeader()->resizeSection(0, 60);
}

void ImageHexPage::jumpToRow(int row)
{
    const int rows = model->rowCount();
    if (rows == 0)
        return;
    row = std::clamp(row, 1, rows);
    // The last row first, so that the target row comes to the top of the view.
    grid->scrollToBottom();
    const QModelIndex index = model->index(row - 1, 0);
    grid->scrollTo(index, QAbstractItemView::PositionAtTop);
    grid->setCurrentIndex(index);
}

void ImageHexPage::jumpToLegendEntry(int i)
{
    if (i < 0 || i >= static_cast<int>(HexLegend().size()))
        return;
    const std::size_t address = HexLegend()[static_cast<std::size_t>(i)].address;
    jumpToRow(HexJumpRow(address, false, model->rowCount()));
}

void ImageHexPage::jumpToAddress()
{
    const HexNumber n = ParseHexText(addressEdit->text());
    jumpToRow(HexJumpRow(n.value, n.overflow, model->rowCount()));
}

void ImageHexPage::toggleEditing()
{
    if (!model->editable()) {
        model->setEditable(true);
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        editDataButton->setChecked(true);
        return;
    }
    // An open cell editor hands its text over before the grid is read.
    const QModelIndex current = grid->currentIndex();
    grid->setCurrentIndex(QModelIndex());
    grid->setCurrentIndex(current);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model->setEditable(false);
    // A grid that was never filled has nothing to write back: the image stays as it is.
    if (model->hasData()) {
        model->writeBack(image_.data(), records::TRecorderImage::size());
        fill(0, image_.data(), records::TRecorderImage::size());
    }
    editDataButton->setChecked(false);
}

int ImageHexPage::currentRow() const
{
    const QModelIndex index = grid->currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

int ImageHexPage::topRow() const
{
    return grid->rowAt(0) + 1;
}

bool ImageHexPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == addressEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            jumpButton->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nrv
