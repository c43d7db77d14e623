#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QTimeEdit;
class QWidget;

namespace nrv
{

class ViewerWindow;
struct WriteBackRequest;

// The service page's operations: the check boxes that mark what a write-back does to the recorder
// (clock, passport, normalisation, program, erase), the clock pickers, and the write-back itself, through
// the KVI reader or, hidden, into a data file.
class WriteBack : public QObject
{
    Q_OBJECT
public:
    explicit WriteBack(ViewerWindow& window);

    QGroupBox* clockGroup = nullptr; // "gbSetRTC", " Часы реального времени "
    QTimeEdit* clockTime = nullptr;  // "RTCTime"
    QDateEdit* clockDate = nullptr;  // "RTCDate"

    // The normalisation correction dialog: true when the user confirmed it. Until the program provides
    // it, the normalisation box is not offered.
    void setNormalisationCorrection(std::function<bool(QWidget* owner)> dialog);

    void onToolsShow();
    void onSetClockToggled(bool checked);
    void onEditPassportToggled(bool checked);
    void onNormalisationToggled(bool checked);
    void onProgramToggled(bool checked);
    void onEraseToggled(bool checked);

    // "Записать в КВИ" once the adjuster's name is there.
    void writeToReader();
    // The edits and the transfer, while the port is open; true when the reader took every block.
    bool buildAndWriteImage();
    // "Записать в файл".
    void writeToFile();

    // The operator and access code the identification dialog took last, in Windows-1251.
    QByteArray identOperator;
    QByteArray identAccessCode;

private:
    bool askIdentification();
    WriteBackRequest request(bool fileVariant) const;
    bool buildImage(bool fileVariant);
    void uncheckOperations();
    void colourPickers();
    bool eventFilter(QObject* watched, QEvent* event) override;

    ViewerWindow& window_;
    QWidget* toolsPage_ = nullptr;
    std::function<bool(QWidget*)> normalisationCorrection_;
};

inline const QString kEraseQuestion = QStringLiteral(
    "Выбрана очистка регистратора параметров. Данные будут уничтожены!\nПродолжить выполнение?");
inline const QString kWriteFailedMessage = QStringLiteral("Ошибка при записи кода доступа!");
inline const QString kWrittenMessage = QStringLiteral("Данные успешно записаны в память!");
// Asked before a recorder opened from a data file is written to the reader.
inline const QString kFileWriteQuestion = QStringLiteral("Записать в регистратор данные из файла?");
inline QString FileWriteQuestion(const QString& serial)
{
    return kFileWriteQuestion + QStringLiteral("\nЗаводской номер регистратора в файле: ") +
           (serial.isEmpty() ? QStringLiteral("не указан") : serial);
}
inline const QString kNothingToWriteMessage =
    QStringLiteral("Нет данных регистратора для записи: загрузите их из КВИ или откройте файл данных.");

} // namespace nrv
