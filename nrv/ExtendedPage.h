#pragma once
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>

class QComboBox;
class QPlainTextEdit;
class QTabWidget;

namespace nrv
{

class ViewerWindow;
class ImageHexPage;
class PortConfigurationSheet;

// The page "Дополнительно...": the input/output ports, the limiter information and the image as hex.
// Made empty where the window's pages are added, built later in two steps of the window's order of
// construction.
class ExtendedPage : public QWidget
{
    Q_OBJECT
public:
    explicit ExtendedPage(QTabWidget* pages);
    // The sheets and all but the limiter information's controls; the port sheet reads and writes the
    // window's image.
    void build(ViewerWindow& window);
    // The limiter information's text, made after the operative page.
    void buildLimiterTextSheet();

    QTabWidget* extendedPages = nullptr;
    QWidget* portConfigurationSheet = nullptr; // "Конфигурация портов Ввода-Вывода"
    QWidget* globalSettingsSheet = nullptr;    // "Глобальные настройки", tab never shown
    QWidget* limiterInfoSheet = nullptr;       // "Информация об ограничителе"
    QWidget* dataImageSheet = nullptr;         // "Образ данных"
    ImageHexPage* imageHexPage = nullptr;      // the image as a hex table, on dataImageSheet
    QPlainTextEdit* limiterInfoText = nullptr;    // the limiter information text, read-only
    std::array<QComboBox*, 16> inputPortBoxes{};  // In1..In16
    std::array<QComboBox*, 15> outputPortBoxes{}; // out1..out15
    // The input/output sheet: its boxes are inputPortBoxes and outputPortBoxes.
    PortConfigurationSheet* portConfiguration = nullptr;

    // Every input and every output row offers the items of the first.
    void shareFirstPortItems();
    void fillImageGrid(std::size_t start, const std::uint8_t* bytes, std::size_t length);
};

} // namespace nrv
