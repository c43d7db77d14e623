#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace windows
{

// The choice of the serial port of the KVI reader: a borderless popup with one radio item per port,
// placed below the tool button that asked for it. Every choice lists the ports anew.
class PortDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PortDialog(QWidget* parent = nullptr);

    // The ports to offer, in order, and the control below which the dialog opens.
    void setPorts(const QStringList& ports);
    void setAnchor(QWidget* anchor) { anchor_ = anchor; }
    // The item chosen by the last "Выбрать"; -1 when none was selected.
    int chosenIndex() const { return chosenIndex_; }
    int selectedIndex() const;
    void selectItem(int index);
    QStringList items() const;

    QGroupBox* portGroup = nullptr; // "Выбрать СОМ порт"
    QWidget* choosePanel = nullptr;
    QWidget* cancelPanel = nullptr;
    QPushButton* chooseButton = nullptr; // "Выбрать"
    QPushButton* cancelButton = nullptr; // "Отмена"

    void onShow();
    void choose();
    void cancel();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearItems();

    QVBoxLayout* itemLayout_ = nullptr;
    QButtonGroup* buttons_ = nullptr;
    QList<QRadioButton*> radios_;
    QWidget* anchor_ = nullptr;
    int chosenIndex_ = -1;
};

} // namespace windows
