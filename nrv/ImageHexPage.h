#pragma once
#include <QFrame>
#include <QList>
#include <QWidget>
#include <cstddef>
#include <cstdint>

#include "nrv/ImageHex.h"
#include "records/RecorderImage.h"

class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableView;

namespace nrv
{

// A coloured legend shape that jumps to its region when pressed.
class LegendShape : public QFrame
{
    Q_OBJECT
public:
    LegendShape(const QColor& colour, QWidget* parent = nullptr);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The page "Образ данных": the whole recorder image as a hex table coloured by region, a legend that
// jumps to each region, an address jump and an edit mode whose changes are written back into the image.
class ImageHexPage : public QWidget
{
    Q_OBJECT
public:
    // image: the viewer's recorder image, which the edit mode writes back into.
    ImageHexPage(records::TRecorderImage& image, QWidget* parent = nullptr);

    QTableView* grid = nullptr;             // sgRAM
    ImageHexModel* model = nullptr;
    QList<LegendShape*> legendShapes;       // Shape1 .. Shape16, in legend order
    QLineEdit* addressEdit = nullptr;       // sEdit1
    QPushButton* jumpButton = nullptr;      // sBitBtn1
    QPushButton* editDataButton = nullptr;  // sBitBtn11, a toggle

    void fill(std::size_t start, const std::uint8_t* bytes, std::size_t length);
    // Brings the row (from 1) to the top of the view and selects it.
    void jumpToRow(int row);
    // The legend entry i (0 to 15) jumps to its region.
    void jumpToLegendEntry(int i);
    // The address in the address box (hexadecimal, a trailing "H" allowed).
    void jumpToAddress();
    // Down: editing allowed. Released: the grid's bytes go back into the image and the grid is refilled.
    void toggleEditing();
    // The selected grid row (from 1); 0 when none.
    int currentRow() const;
    // The grid row (from 1) at the top of the view.
    int topRow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The legend as wide as its longest label in the fonts and style in use.
    void fitLegendWidth();

    records::TRecorderImage& image_;
    QScrollArea* legendArea_ = nullptr;
};

} // namespace nrv
