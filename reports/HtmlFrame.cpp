/*
 * Builds the frame of an HTML document and converts its text for a Windows-1251 file.
 * WriteDocument appends the head to the caller's list of lines, runs the body callback that
 * appends the content, then appends the foot; EncodeDocument turns the list into bytes. Window
 * texts pass through DocumentText before they are joined to markup, because afterwards a "<" in a
 * value could not be told from the start of a tag. DocumentText and EncodeDocument consult the
 * same lookup table, so they agree on which characters the code page holds.
 */
#include "reports/HtmlFrame.h"

#include <QFileInfo>
#include <bitset>
#include <exception>
#include <memory>
#include <vector>

#include "platform/Text1251.h"

namespace reports
{

namespace
{

// Windows-1251 by character: the byte of every character the code page holds, 0 for the others (only
// the character 0 itself is byte 0).
struct Cp1251Table {
    // The bit is needed besides the byte, since a 0 in byteOf alone could mean either U+0000 or a
    // character the code page lacks.
    std::bitset<0x10000> holds;
    std::vector<std::uint8_t> byteOf = std::vector<std::uint8_t>(0x10000, 0);
};

// Decodes the 256 bytes one at a time and stores the reverse mapping, which keeps encoding in step
// with platform::FromCp1251. The local static is built once, on first use, even when several
// threads ask together.
const Cp1251Table& Cp1251()
{
    static const std::unique_ptr<Cp1251Table> table = [] {
        auto t = std::make_unique<Cp1251Table>();
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString decoded = platform::FromCp1251(QByteArray(&byte, 1));
            // 0x98 is the one byte Windows-1251 leaves unassigned; the text layer reads it as U+0098 to
            // keep bytes round-tripping, but a document must not hold it.
            if (b == 0x98 || decoded.size() != 1 || decoded[0] == QChar::ReplacementCharacter ||
                decoded[0].isSurrogate())
                continue;
            // Bit and byte are set together: byte 0xC0 decodes to U+0410, so holds[0x410] is set
            // and byteOf[0x410] is 0xC0.
            t->holds.set(decoded[0].unicode());
            t->byteOf[decoded[0].unicode()] = static_cast<std::uint8_t>(b);
        }
        return t;
    }();
    return *table;
}

const std::bitset<0x10000>& Cp1251Characters()
{
    return Cp1251().holds;
}

// A character a document line cannot take as it stands: a line break, a character with a reference of
// its own, or one that Windows-1251 lacks.
bool NeedsTreatment(QChar c, const std::bitset<0x10000>& cp1251)
{
    const char16_t u = c.unicode();
    if (u == u'\r' || u == u'\n' || u == u'&' || u == u'<' || u == u'>' || u == u'"')
        return true;
    return u >= 0x80 && (c.isSurrogate() || !cp1251.test(u));
}

} // namespace

QString Escaped(const QString& text)
{
    QString out = text;
    // Replaced later, the ampersand step would also hit the references made below, and "<" would
    // end as "&amp;lt;".
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}

// Looks for the first character that needs a change; a text without one is returned as it is, with
// no new string built.
QString DocumentText(const QString& text)
{
    static const std::bitset<0x10000>& cp1251 = Cp1251Characters();
    qsizetype i = 0;
    while (i < text.size() && !NeedsTreatment(text[i], cp1251))
        ++i;
    if (i == text.size())
        return text;

    QString out;
    out.reserve(text.size() + 16);
    out.append(QStringView(text).left(i));
    // A single pass over the source, so the "&" of an inserted reference is not escaped again. CR
    // and LF are replaced separately: "a<b", CR, LF gives "a&lt;b" and two blanks.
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

QString ControlText(const ReportSource& source, Field field)
{
    return DocumentText(source.text(field));
}

QString Blank(int n)
{
    return QString(n, QLatin1Char('_'));
}

QString ApplicationTitle(const QString& programFileName)
{
    QString name = QFileInfo(programFileName).fileName();
    // The first dot counts, not the last, so a file name that starts with a dot yields an empty
    // title.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

// The charset named here must match the bytes EncodeDocument produces. The generator title stands
// inside a quoted attribute, which a raw double quote would end early.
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
    // The head is inside the try as well, so a failing applicationTitle() is also shown rather
    // than passed to the caller. Exceptions not derived from std::exception do pass through.
    try {
        WriteHead(lines, title, source.applicationTitle());
        body();
        WriteFoot(lines);
    } catch (const std::exception& e) {
        source.showFailure(e);
    }
}

QByteArray EncodeDocument(const Lines& lines)
{
    // The exact file size: each QChar becomes one byte and each line adds CR LF, so "ab" and an
    // empty line need 4 + 2 = 6 bytes. The loop below writes without bounds checks and relies on
    // this sum.
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    // One byte per character: the lines hold only characters of the code page (DocumentText), and
    // anything else is written as "?".
    const Cp1251Table& table = Cp1251();
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QString& line : lines) {
        for (const QChar c : line) {
            const char16_t u = c.unicode();
            if (u < 0x80)
                *out++ = static_cast<char>(u);
            else if (table.holds.test(u))
                *out++ = static_cast<char>(table.byteOf[u]);
            else
                *out++ = '?';
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    return bytes;
}

} // namespace reports
