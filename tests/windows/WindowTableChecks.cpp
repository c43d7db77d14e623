#include "tests/windows/WindowTableChecks.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include "platform/LinkBusy.h"
#include "testsupport/ShownText.h"
#include "platform/Modal.h"

namespace windowtable
{

namespace
{

// Layouts and geometry changes are posted events: deliver them all.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QString nameOf(const QWidget* w)
{
    const QString name = w->objectName();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                       name.isEmpty() ? QStringLiteral("(no name)") : name);
}

QString sizeText(const QSize& s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The viewport of a scroll area: what lies outside it is scrolled away, not cut.
bool isViewport(const QWidget* w)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w;
}

// A part another control is made of (the edit of a spin box, the header of a table, the scroll
// buttons of a tab bar): the control it belongs to is checked instead.
bool isInternal(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractSlider*>(p) ||
            qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QLineEdit*>(p) ||
            qobject_cast<const QAbstractButton*>(p) || qobject_cast<const QLabel*>(p) ||
            qobject_cast<const QProgressBar*>(p))
            return true;
        // Every scroll area but the plain one draws its own content (tables, text, charts).
        if (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p))
            return true;
    }
    return false;
}

// An editor of an item view's cell: the view lays it out, not the window.
bool insideItemView(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// The control a part belongs to (a spin box for its edit), for naming.
const QWidget* ownerOf(const QWidget* w, const QWidget* window)
{
    const QWidget* owner = w;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
            owner = p;
    return owner;
}

bool isControl(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().trimmed().isEmpty() || (label->pixmap().isNull() == false);
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QTabWidget*>(w);
}

QRect rectInWindow(const QWidget* w, const QWidget* window)
{
    if (w == window)
        return QRect(QPoint(0, 0), w->size());
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// What of the widget can be seen, clipped by every ancestor; through a scroll area only what is
// scrolled into view.
QRect visibleRect(const QWidget* w, const QWidget* window)
{
    QRect r = rectInWindow(w, window);
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        r &= rectInWindow(p, window);
        if (p == window)
            break;
    }
    return r;
}

// The ancestor that cuts part of the widget off, up to the scroll area it lies in if any; null when
// the whole widget lies inside its containers.
const QWidget* cutBy(const QWidget* w, const QWidget* window, QRect* shown)
{
    const QRect own = rectInWindow(w, window);
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (isViewport(p))
            return nullptr;
        const QRect pr = rectInWindow(p, window);
        if (!pr.contains(own)) {
            *shown = own & pr;
            return p;
        }
        if (p == window)
            break;
    }
    return nullptr;
}

QString plain(const QString& text)
{
    QString t = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    t.remove(QLatin1Char('&')); // mnemonic markers
    return t.simplified();
}

QStringList visibleTexts(const QWidget* w, const QWidget* window)
{
    QStringList out;
    if (const auto* label = qobject_cast<const QLabel*>(w))
        out << label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        out << button->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(w))
        out << group->title();
    else if (const auto* combo = qobject_cast<const QComboBox*>(w))
        out << combo->currentText();
    else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                out << tabs->tabText(i);
    } else if (const auto* menus = qobject_cast<const QMenuBar*>(w)) {
        for (const QAction* action : menus->actions())
            if (action->isVisible())
                out << action->text();
    } else if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
        if (header->model() && !header->isHidden())
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i))
                    out << header->model()->headerData(i, header->orientation()).toString();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        if (edit->text().isEmpty() && !isInternal(w, window))
            out << edit->placeholderText();
    }
    return out;
}

// The height the ink of a text needs: one line's glyphs, or every line of a text of several.
int textHeight(const QFontMetrics& metrics, const QString& text)
{
    if (!text.contains(QLatin1Char('\n')))
        return metrics.tightBoundingRect(text).height();
    return metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text).height();
}

// The size the text of a control needs: the width of its size hint, and the height of its text's glyphs
// (the hints pad the height by pixels that cut nothing). A group needs the width of its title.
QSize neededSize(const QWidget* w)
{
    if (const auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title().isEmpty() ? QSize() : QSize(group->minimumSizeHint().width(), 0);
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().trimmed().isEmpty())
            return QSize();
        if (label->wordWrap())
            return QSize(0, label->heightForWidth(label->width()));
        const QString text = Qt::mightBeRichText(label->text()) ? plain(label->text()) : label->text();
        return QSize(label->sizeHint().width(), textHeight(label->fontMetrics(), text));
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (button->text().trimmed().isEmpty())
            return QSize();
        return QSize(button->sizeHint().width(), textHeight(button->fontMetrics(), button->text()));
    }
    return QSize();
}

bool isLatinAllowed(const QString& text, const TableRules& rules)
{
    QString rest = text;
    for (const QRegularExpression& re : rules.latinAllowed)
        rest.replace(re, QStringLiteral(" "));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return !rest.contains(latin);
}

bool namedOrInside(const QWidget* w, const QString& name)
{
    if (name == QLatin1String("*"))
        return true;
    for (; w; w = w->parentWidget())
        if (w->objectName() == name)
            return true;
    return false;
}

bool overlapAllowed(const QWidget* a, const QWidget* b, const TableRules& rules)
{
    for (const AllowedOverlap& o : rules.overlaps)
        if ((namedOrInside(a, o.first) && namedOrInside(b, o.second)) ||
            (namedOrInside(a, o.second) && namedOrInside(b, o.first)))
            return true;
    return false;
}

QString slug(const QString& text)
{
    QString s;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            s += c;
        else if (!s.endsWith(QLatin1Char('-')))
            s += QLatin1Char('-');
    }
    while (s.endsWith(QLatin1Char('-')))
        s.chop(1);
    return s;
}

void saveShot(QWidget* window, const QString& program, const QString& state)
{
    QDir().mkpath(ShotsFolder());
    const QString name = QStringLiteral("%1-%2-%3.png").arg(program, window->objectName(), slug(state));
    window->grab().save(QDir(ShotsFolder()).filePath(name));
}

// Every page of every tab widget the window shows, each page in turn, and then the checks.
void visitPages(QWidget* window, const QString& state, QSet<QTabWidget*>& visited,
                const std::function<void(const QString&)>& check)
{
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (tabs->window() != window || !tabs->isVisible() || visited.contains(tabs))
            continue;
        visited.insert(tabs);
        const int kept = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            settle();
            QSet<QTabWidget*> inner = visited;
            visitPages(window, state + QStringLiteral(" / ") + plain(tabs->tabText(i)), inner, check);
        }
        tabs->setCurrentIndex(kept);
        settle();
        return;
    }
    check(state);
}

} // namespace

QList<QRegularExpression> CommonLatinAllowed()
{
    // clang-format off
    const char* const words[] = {
        // Units and quantities of the load charts and reach tables.
        "Mгр", "Lmin", "Lmax", "Qср", "Qмакс", "Qmax", "dL",
        // Interfaces, protocols and byte order the settings name.
        "Wi-Fi", "WiFi", "IP4", "IP", "RS-232", "RS-485", "LIN", "ModBus RTU", "LSB/MSB",
        // The programs' own Latin captions: the dialogs' "OK", the display board's close button "X".
        "OK", "X",
        // Models of parts and systems the settings name: converter chips, the phone application's system.
        "AD7792", "ADS1230", "HX711", "Android",
        // The viewer's loads, classification symbols, status "Ok", report format and chart view.
        "Qo", "Qnom", "(Kp)", "(Q)", "(U)", "(A)", "Ok", "HTML", "3D",
        // The inputs and outputs of the device's boards, its memory, hexadecimal addresses.
        "IN1", "IN2", "IN3", "IN4", "IN5", "IN6", "IN7", "IN8", "Out", "Eeprom", "HEX",
    };
    // clang-format on
    QList<QRegularExpression> out;
    for (const char* w : words)
        out << QRegularExpression(QStringLiteral("(?<![A-Za-z0-9])%1(?![A-Za-z0-9])")
                                      .arg(QRegularExpression::escape(QString::fromUtf8(w))));
    // Hexadecimal numbers: the columns of the memory image "0A" .. "0F".
    out << QRegularExpression(QStringLiteral("(?<![A-Za-z0-9])(?=[0-9A-F]*[0-9])[0-9A-F]+(?![A-Za-z0-9])"));
    // Loads named by a Latin Q and a Russian index: "Qном", "Qтек", "Qср", "Qо".
    out << QRegularExpression(QStringLiteral("(?<![A-Za-z0-9])Q(?=[а-яё])"));
    // File and port names: "/dev/ttyS0", "отчёт.html".
    out << QRegularExpression(QStringLiteral("(?<!\\S)/\\S+"))
        << QRegularExpression(
               QStringLiteral("\\S+\\.(nrv2|Nrv2|wcf|WCF|txt|html|htm|ini|INI|png|svg|csv)(?![A-Za-z0-9])"));
    // Model names and versions: "ZRT-4.750 Wi-Fi v2.2", "ZRT4-750 (1.2.10.0)".
    out << QRegularExpression(QStringLiteral("(?<![A-Za-z0-9])ZRT[-0-9.]*W?(?![A-Za-z0-9])"))
        << QRegularExpression(QStringLiteral("(?<![A-Za-z0-9])v[0-9]+(\\.[0-9]+)*(?![A-Za-z0-9])"));
    return out;
}

namespace
{
QString& screenName()
{
    static QString name = QStringLiteral("1280x1024");
    return name;
}
} // namespace

QString ScreenName()
{
    return screenName();
}

void SetScreenName(const QString& name)
{
    screenName() = name;
}

QString ShotsFolder()
{
    return QDir(QStringLiteral(WINDOW_SHOTS_DIR)).filePath(ScreenName());
}

bool WaitUntilShown(QWidget* window)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        if (window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed()) {
            settle();
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return false;
}

QList<Finding> CheckWindow(QWidget* window, const QString& state, const TableRules& rules)
{
    QList<Finding> out;
    const QString windowName = window->objectName();
    auto add = [&](const QString& what) { out << Finding{windowName, state, what}; };

    const QRect screen = window->screen()->geometry();
    const QRect frame = window->frameGeometry();
    if (!screen.contains(frame))
        add(QStringLiteral("window at %1 is not wholly on the screen %2")
                .arg(rectText(frame), rectText(screen)));
    const QSize min = window->minimumSize();
    const QRect room = window->screen()->availableGeometry();
    const QSize frameMargins = frame.size() - window->size();
    if (min.width() + frameMargins.width() > room.width() ||
        min.height() + frameMargins.height() > room.height())
        add(QStringLiteral("minimum size %1 does not fit on the screen %2")
                .arg(sizeText(min), rectText(room)));
    if (window->width() < min.width() || window->height() < min.height())
        add(QStringLiteral("window %1 is smaller than its minimum %2")
                .arg(sizeText(window->size()), sizeText(min)));
    if (!isLatinAllowed(window->windowTitle(), rules))
        add(QStringLiteral("English title \"%1\"").arg(window->windowTitle()));

    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        for (const QString& text : visibleTexts(w, window)) {
            const QString t = plain(text);
            if (!t.isEmpty() && !isLatinAllowed(t, rules))
                add(QStringLiteral("%1 shows English \"%2\"").arg(nameOf(w), t));
        }
        // A value the edit cannot show whole, its own or a spin box's, date's or list's.
        if (const auto* edit = qobject_cast<const QLineEdit*>(w); edit && !insideItemView(w, window)) {
            const QString value = edit->displayText();
            const int need = testsupport::ValueWidthOf(*edit);
            const int shown = testsupport::TextRoomOf(*edit);
            if (!value.isEmpty() && need > shown)
                add(QStringLiteral("%1 shows \"%2\" cut: %3 px of its %4 px")
                        .arg(nameOf(ownerOf(w, window)), value)
                        .arg(shown)
                        .arg(need));
        }
        if (isInternal(w, window) || !isControl(w))
            continue;
        // A page may scroll down where it is longer than the window; sideways its controls are out of sight.
        if (const auto* area = qobject_cast<const QScrollArea*>(w);
            area && area->horizontalScrollBar()->isVisible())
            add(QStringLiteral("%1 scrolls sideways: its content is %2 wide, %3 shown")
                    .arg(nameOf(w))
                    .arg(area->widget() ? area->widget()->width() : 0)
                    .arg(area->viewport()->width()));
        controls << w;
        QRect shown;
        if (const QWidget* cutter = cutBy(w, window, &shown)) {
            add(QStringLiteral("%1 at %2 is cut by %3 (shown %4)")
                    .arg(nameOf(w), rectText(rectInWindow(w, window)), nameOf(cutter), rectText(shown)));
            continue;
        }
        const QSize need = neededSize(w);
        if (need.isValid() && (w->width() < need.width() || w->height() < need.height()))
            add(QStringLiteral("%1 \"%2\" is %3, its text needs %4")
                    .arg(nameOf(w), plain(visibleTexts(w, window).value(0)), sizeText(w->size()),
                         sizeText(need)));
    }

    for (int i = 0; i < controls.size(); ++i) {
        const QRect a = visibleRect(controls[i], window);
        if (a.isEmpty())
            continue;
        for (int j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            const QRect both = a & visibleRect(controls[j], window);
            if (both.isEmpty() || overlapAllowed(controls[i], controls[j], rules))
                continue;
            add(QStringLiteral("%1 and %2 overlap at %3")
                    .arg(nameOf(controls[i]), nameOf(controls[j]), rectText(both)));
        }
    }
    return out;
}

QList<Finding> CheckPagesWhole(QWidget* window, const QString& state)
{
    // A program sizes a window before the window system tells it how high the window's caption will be;
    // it leaves room for one.
    constexpr int kCaptionAllowance = 30;
    QList<Finding> out;
    const int roomHeight = window->screen()->availableGeometry().height() - kCaptionAllowance;
    const int frameHeight = window->frameGeometry().height();
    for (const QScrollArea* area : window->findChildren<QScrollArea*>()) {
        if (area->window() != window || !area->isVisible() || !area->widget() ||
            !area->verticalScrollBar()->isVisible())
            continue;
        const int hidden = area->widget()->height() - area->viewport()->height();
        if (frameHeight + hidden <= roomHeight)
            out << Finding{
                window->objectName(), state,
                QStringLiteral("%1 hides %2 px of its page below the edge, though the screen has room "
                               "for the window %3 px taller")
                    .arg(nameOf(area))
                    .arg(hidden)
                    .arg(roomHeight - frameHeight)};
    }
    return out;
}

QList<Finding> InspectWindow(QWidget* window, const QString& program, const QString& state,
                             const TableRules& rules)
{
    QList<Finding> out;
    settle();
    auto check = [&](const QString& s) {
        out << CheckWindow(window, s, rules);
        saveShot(window, program, s);
    };
    // The size the window opens at shows each page whole where the screen has room for it.
    auto checkOpened = [&](const QString& s) {
        check(s);
        out << CheckPagesWhole(window, s);
    };
    const QSize start = window->size();
    const QPoint position = window->pos();
    QSet<QTabWidget*> visited;
    visitPages(window, state + QStringLiteral(", start size ") + sizeText(start), visited, checkOpened);

    // A window without a frame cannot be resized by the engineer: it keeps the sizes the program gives it.
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return out;
    // A maximised window opens at its normal size where no window manager maximises it, and returns to it
    // when the engineer restores it.
    if (window->windowState() & Qt::WindowMaximized) {
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
        settle();
        visited.clear();
        visitPages(window, state + QStringLiteral(", normal size ") + sizeText(window->size()), visited,
                   checkOpened);
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        settle();
    }
    const QSize min = window->minimumSize();
    if (min.isEmpty()) {
        out << Finding{window->objectName(), state,
                       QStringLiteral("no minimum size: it can be made smaller than its controls")};
        return out;
    }
    if (min != start) {
        window->resize(min);
        settle();
        visited.clear();
        visitPages(window, state + QStringLiteral(", minimum size ") + sizeText(min), visited, check);
        window->resize(start);
        window->move(position);
        settle();
    }
    return out;
}

QList<Finding> Unexpected(const QList<Finding>& findings, const TableRules& rules, QList<Finding>* known)
{
    QList<Finding> out;
    for (const Finding& f : findings) {
        const bool expected =
            std::any_of(rules.expected.begin(), rules.expected.end(), [&](const ExpectedFault& e) {
                return f.window == e.window && f.state.contains(e.stateContains) &&
                       f.what.contains(e.whatContains);
            });
        if (!expected)
            out << f;
        else if (known)
            *known << f;
    }
    return out;
}

QString Describe(const QList<Finding>& findings)
{
    QString s;
    for (const Finding& f : findings)
        s += QStringLiteral("\n  %1 [%2]: %3").arg(f.window, f.state, f.what);
    return s;
}

void WaitForLink()
{
    QElapsedTimer timer;
    timer.start();
    while (platform::LinkBusy::held() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

WindowLooker::WindowLooker(const QString& program, const TableRules& rules) : program_(program), rules_(rules)
{
    platform::SetModalHook([this](QDialog* d) { return modal(d); });
}

WindowLooker::~WindowLooker()
{
    platform::SetModalHook({});
}

void WindowLooker::look(QWidget* window, const QString& state)
{
    QString where = state;
    if (!before.isEmpty())
        where += QStringLiteral(", after ") + before.join(QStringLiteral(", "));
    findings << InspectWindow(window, program_, where, rules_);
    seen << window->objectName();
}

void WindowLooker::showAndLook(QWidget* window, const QString& state)
{
    window->show();
    if (!WaitUntilShown(window)) {
        findings << Finding{window->objectName(), state, QStringLiteral("never shown")};
        return;
    }
    WaitForLink();
    look(window, state);
    window->close();
    WaitForLink();
}

int WindowLooker::modal(QDialog* dialog)
{
    // A window opened in the middle of an exchange (a port to choose for a transfer) is looked at while
    // the exchange waits for it; only exchanges of its own are waited for.
    const bool openedInExchange = platform::LinkBusy::held();
    auto waitForOwnExchanges = [openedInExchange] {
        if (!openedInExchange)
            WaitForLink();
    };
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    if (!WaitUntilShown(dialog)) {
        findings << Finding{dialog->objectName(), QStringLiteral("opened"), QStringLiteral("never shown")};
        return QDialog::Rejected;
    }
    waitForOwnExchanges();
    if (fill)
        fill(dialog);
    waitForOwnExchanges();
    look(dialog, QStringLiteral("opened"));
    if (const auto inside = whileShown.find(dialog->objectName()); inside != whileShown.end())
        inside->second(dialog);
    // Closed as the engineer closes it, unless what the row did inside closed it with its answer.
    if (dialog->isVisible())
        dialog->close();
    waitForOwnExchanges();
    before << dialog->objectName();
    return dialog->result();
}

} // namespace windowtable
