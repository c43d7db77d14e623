#include "reports/HtmlFrame.h"

#include <QFileInfo>
#include <bitset>
#include <exception>
#include <memory>

#include "platform/Dialogs.h"
#include "platform/Text1251.h"

namespace reports
{

namespace
{

// Every character that one byte of Windows-1251 stands for.
const std::bitset<0x10000>& Cp1251Characters()
{
    static const std::unique_ptr<std::bitset<0x10000>> table = [] {
        auto set = std::make_unique<std::bitset<0x10000>>();
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        const QString decoded = platform::FromCp1251(all);
        for (const QChar c : decoded) {
            if (c != QChar::ReplacementCharacter && !c.isSurrogate())
                set->set(c.unicode());
        }
        return set;
    }();
    return *table;
}

bool NeedsTreatment(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x80 || u == u'\r' || u == u'\n' || u == u'&' || u == u'<' || u == u'>' || u == u'"';
}

} // namespace

QString Escaped(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}

QString DocumentText(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && !NeedsTreatment(text[i]))
        ++i;
    if (i == text.size())
        return text;

    const std::bitset<0x10000>& cp1251 = Cp1251Characters();
    QString out;
    out.reserve(text.size() + 16);
    out.append(QStringView(text).left(i));
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n') {
            out += QLatin1Char(' ');
        } else if (u == u'&') {
            out += QLatin1String("&amp;");
        } else if (u == u'<') {
            out += QLatin1String("&lt;");
        } else if (u == u'>') {
            out += QLatin1String("&gt;");
        } else if (u == u'"') {
            out += QLatin1String("&quot;");
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += QLatin1Char('?'); // one character outside the basic plane
            ++i;
        } else if (u < 0x80 || (!c.isSurrogate() && cp1251.test(u))) {
            out += c;
        } else {
            out += QLatin1Char('?');
        }
    }
    return out;
}

QString ControlText(const ReportSource& source, const QString& control)
{
    return DocumentText(source.text(control));
}

QString Blank(int n)
{
    return QString(n, QLatin1Char('_'));
}

QString ApplicationTitle(const QString& programFileName)
{
    QString name = QFileInfo(programFileName).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

void WriteHead(Lines& lines, const QString& title, const QString& applicationTitle)
{
    lines << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">")
          << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>")
          << QStringLiteral("<TITLE>") + DocumentText(title) + QStringLiteral("</TITLE>")
          << QStringLiteral("<META http-equiv=Content-Language content=en-us>")
          << QStringLiteral("<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">")
          << QStringLiteral("<META name=GENERATOR content=\"") + DocumentText(applicationTitle) +
                 QStringLiteral("\">")
          << QStringLiteral("</HEAD>")
          << QStringLiteral(
                 "<BODY  style=\"font-size: 12pt; margin-left: 0; margin-top: 0; margin-bottom: 0\">");
}

void WriteFoot(Lines& lines)
{
    lines << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
}

void WriteDocument(Lines& lines, const ReportSource& source, const QString& title,
                   const std::function<void()>& body)
{
    try {
        WriteHead(lines, title, source.applicationTitle());
        body();
        WriteFoot(lines);
    } catch (const std::exception& e) {
        platform::dialogs().showException(QString::fromUtf8(e.what()));
    }
}

QByteArray EncodeDocument(const Lines& lines)
{
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return platform::ToCp1251(text);
}

} // namespace reports
