#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

namespace platform
{

// The skin manager: a few built-in skins (a Qt style with a palette of its own), switched on and off and
// selected by index or name. A skin applies to the whole application; switched off, the application
// gets back the style and palette it had before the first manager was made. One manager per program.
class SkinManager : public QObject
{
    Q_OBJECT
public:
    explicit SkinManager(QObject* parent = nullptr);
    ~SkinManager() override; // gives the application its own look back

    static int SkinCount();
    static QStringList SkinNames();
    static QString SkinName(int index);      // empty outside 0..SkinCount()-1
    static int IndexOf(const QString& name); // -1 for an unknown name

    bool Active() const { return active_; }
    void SetActive(bool active);

    int SkinIndex() const { return index_; }
    QString CurrentSkin() const { return SkinName(index_); }
    // Unknown names and indexes outside the list change nothing and return false.
    bool SelectSkin(const QString& name);
    bool SelectSkin(int index);

private:
    void apply();
    bool active_ = false;
    int index_ = 0;
};

} // namespace platform
