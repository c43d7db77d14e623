/*
 * Dresses the whole application in a skin from a constant table, whose rows name a Qt style and
 * the colours that paletteOf expands into a full palette. SetActive and SelectSkin only change the
 * manager's state; apply() then pushes style and palette to QApplication. The look to return to
 * sits in one process-wide record, filled by the first manager that finds an application style, so
 * make the manager after the QApplication.
 */
#include "platform/Skins.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <array>

namespace platform
{

namespace
{

// Colours are 0xAARRGGBB; the strings are read as Latin-1.
struct SkinDef {
    const char* name;
    const char* style;
    QRgb window;
    QRgb windowText;
    QRgb base;
    QRgb text;
    QRgb button;
    QRgb buttonText;
    QRgb highlight;
};

// Row order is the public skin index, and row 0 is the one a new manager starts with. Keep the
// array size equal to the rows: a spare element would be zero-filled, with null names.
constexpr std::array<SkinDef, 5> kSkins{{
    {"Steel", "Fusion", 0xffdce3ea, 0xff1b2631, 0xffffffff, 0xff1b2631, 0xffc9d4df, 0xff1b2631, 0xff3d6d99},
    {"Graphite", "Fusion", 0xff353535, 0xffeeeeee, 0xff262626, 0xffeeeeee, 0xff454545, 0xffeeeeee,
     0xff2a82da},
    {"Sand", "Fusion", 0xffefe6d2, 0xff3a2f1d, 0xfffffbf2, 0xff3a2f1d, 0xffe2d5b8, 0xff3a2f1d, 0xffb5782f},
    {"Forest", "Fusion", 0xffdfe9dc, 0xff1e2e1a, 0xfff8fcf6, 0xff1e2e1a, 0xffc6d8c0, 0xff1e2e1a, 0xff3f7a34},
    {"Classic", "Windows", 0xffd4d0c8, 0xff000000, 0xffffffff, 0xff000000, 0xffd4d0c8, 0xff000000,
     0xff0a246a},
}};

// Halfway from a colour to its background: how a disabled control's text and frame are greyed.
QColor faded(QRgb colour, QRgb background)
{
    // Each channel is averaged with integer division: Graphite's text 0xee (238) on window 0x35
    // (53) gives 145. Alpha is not carried over.
    const QColor c = QColor::fromRgba(colour);
    const QColor b = QColor::fromRgba(background);
    return QColor((c.red() + b.red()) / 2, (c.green() + b.green()) / 2, (c.blue() + b.blue()) / 2);
}

// The skin's colours for enabled controls, active window or not; disabled controls keep a colour group of
// their own, greyed, so that they look disabled as under Qt's own styles.
QPalette paletteOf(const SkinDef& s)
{
    // Qt derives the roles not set below, such as the light and dark edges of frames, from these
    // two colours.
    QPalette p(QColor::fromRgba(s.button), QColor::fromRgba(s.window));
    auto enabled = [&p](QPalette::ColorRole role, const QColor& colour) {
        p.setColor(QPalette::Active, role, colour);
        p.setColor(QPalette::Inactive, role, colour);
    };
    enabled(QPalette::WindowText, QColor::fromRgba(s.windowText));
    enabled(QPalette::Base, QColor::fromRgba(s.base));
    enabled(QPalette::AlternateBase, QColor::fromRgba(s.window));
    enabled(QPalette::Text, QColor::fromRgba(s.text));
    enabled(QPalette::ButtonText, QColor::fromRgba(s.buttonText));
    enabled(QPalette::Highlight, QColor::fromRgba(s.highlight));
    // White in every skin, so a new skin needs a highlight dark enough to read white on.
    enabled(QPalette::HighlightedText, Qt::white);
    enabled(QPalette::PlaceholderText, QColor::fromRgba(s.text).lighter(160));

    p.setColor(QPalette::Disabled, QPalette::WindowText, faded(s.windowText, s.window));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor::fromRgba(s.window));
    p.setColor(QPalette::Disabled, QPalette::AlternateBase, QColor::fromRgba(s.window));
    p.setColor(QPalette::Disabled, QPalette::Text, faded(s.text, s.window));
    // Faded towards the button colour, not the window's, since that is what lies behind this text.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, faded(s.buttonText, s.button));
    p.setColor(QPalette::Disabled, QPalette::Highlight, faded(s.highlight, s.window));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, faded(s.text, s.window));
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, faded(s.text, s.window).lighter(130));

    p.setColor(QPalette::ToolTipBase, QColor::fromRgba(s.base));
    p.setColor(QPalette::ToolTipText, QColor::fromRgba(s.text));
    return p;
}

// The application's own look, taken when the first manager is made.
struct OwnLook {
    bool taken = false;
    QString style;
    QPalette palette;
};

// Built at the first call rather than at program start, and shared by all managers.
OwnLook& ownLook()
{
    static OwnLook look;
    return look;
}

// The early return spares rebuilding a style already in use. A name the factory does not know
// leaves the current style in place.
void setStyleByName(const QString& name)
{
    if (QApplication::style() && QApplication::style()->name().compare(name, Qt::CaseInsensitive) == 0)
        return;
    if (QStyle* style = QStyleFactory::create(name))
        QApplication::setStyle(style);
}

} // namespace

SkinManager::SkinManager(QObject* parent) : QObject(parent)
{
    OwnLook& look = ownLook();
    // Only the first look is kept; a later manager made while a skin is on would otherwise record
    // the skin as the application's own.
    if (!look.taken && QApplication::style()) {
        look.taken = true;
        look.style = QApplication::style()->name();
        look.palette = QApplication::palette();
    }
}

SkinManager::~SkinManager()
{
    if (active_)
        SetActive(false);
}

int SkinManager::SkinCount()
{
    return static_cast<int>(kSkins.size());
}

QStringList SkinManager::SkinNames()
{
    QStringList names;
    for (const SkinDef& s : kSkins)
        names << QString::fromLatin1(s.name);
    return names;
}

QString SkinManager::SkinName(int index)
{
    if (index < 0 || index >= SkinCount())
        return {};
    return QString::fromLatin1(kSkins[static_cast<std::size_t>(index)].name);
}

// The match is exact, including case.
int SkinManager::IndexOf(const QString& name)
{
    for (int i = 0; i < SkinCount(); ++i)
        if (SkinName(i) == name)
            return i;
    return -1;
}

void SkinManager::SetActive(bool active)
{
    if (active_ == active)
        return;
    // Set before apply(), which reads it to choose between the skin and the application's own
    // look.
    active_ = active;
    apply();
}

bool SkinManager::SelectSkin(const QString& name)
{
    // An unknown name arrives as -1, which the index overload refuses.
    return SelectSkin(IndexOf(name));
}

bool SkinManager::SelectSkin(int index)
{
    if (index < 0 || index >= SkinCount())
        return false;
    // While switched off, the choice is only remembered and takes effect at SetActive(true).
    // Checking the range first keeps index_ valid for the table lookup in apply().
    index_ = index;
    if (active_)
        apply();
    return true;
}

void SkinManager::apply()
{
    // Styles and palettes need a widget application; without one, the state changes but nothing is
    // drawn differently.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (active_) {
        const SkinDef& s = kSkins[static_cast<std::size_t>(index_)];
        // Style first, palette last, so the skin's colours stand whatever the style change does to
        // the palette.
        setStyleByName(QString::fromLatin1(s.style));
        QApplication::setPalette(paletteOf(s));
    } else {
        const OwnLook& look = ownLook();
        if (!look.taken)
            return;
        setStyleByName(look.style);
        QApplication::setPalette(look.palette);
    }
}

} // namespace platform
