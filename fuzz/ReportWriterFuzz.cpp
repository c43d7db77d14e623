// The viewer's inspection documents written from a window whose every text, list row and date the
// input chooses, hostile texts among them: markup characters, line breaks, characters Windows-1251
// lacks, lone surrogates. The document escapes every character a text brings (its markup is the
// document's own: the same tags as with harmless texts of the same shape), its text between the tags
// holds no markup character and no "&" that starts no reference, and its file holds only Windows-1251
// bytes with CR LF after every line and nowhere else.
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Text1251.h"
#include "reports/Documents.h"
#include "reports/HtmlFrame.h"

using fuzzing::Expect;

namespace
{

// Pieces hostile texts are made of, besides the input's own characters.
const QString kPieces[] = {
    QStringLiteral("<"),        QStringLiteral(">"),        QStringLiteral("&"),
    QStringLiteral("\""),       QStringLiteral("\r\n"),     QStringLiteral("\n"),
    QStringLiteral("\r"),       QStringLiteral("&amp;"),    QStringLiteral("<script>"),
    QStringLiteral("</TD>"),    QStringLiteral("Кран №7"),  QString(QChar(0x20AC)),
    QString(QChar(0x4E2D)),     QString(QChar(0xD83D)),     QString(QChar(0xDE00)),
    QStringLiteral("\t"),       QString(QChar(0)),          QStringLiteral("12,5"),
};

QString HostileText(fuzzing::FuzzInput& in)
{
    QString text;
    const int parts = in.byte() % 8;
    for (int i = 0; i < parts; ++i) {
        const std::uint8_t kind = in.byte();
        if (kind < 128)
            text += kPieces[kind % std::size(kPieces)];
        else
            text += QString::fromUtf16(reinterpret_cast<const char16_t*>(in.bytes(2).leftJustified(2, 'a').constData()), 1);
    }
    return text;
}

// The same shape without anything to escape: markup and breaks become plain characters, characters
// the code page lacks become "?" as the document writes them.
QString Harmless(const QString& text)
{
    const QByteArray bytes = platform::ToCp1251(text);
    QString out = platform::FromCp1251(bytes);
    for (QChar& c : out) {
        switch (c.unicode()) {
        case u'<':
        case u'>':
        case u'&':
        case u'"':
            c = QLatin1Char('x');
            break;
        case u'\r':
        case u'\n':
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return out;
}

class FuzzSource : public reports::ReportSource
{
public:
    FuzzSource(fuzzing::FuzzInput& in)
    {
        for (QString& t : texts_)
            t = HostileText(in);
        for (QDate& d : dates_) {
            const std::uint8_t kind = in.byte() % 4;
            d = kind == 0 ? QDate() : kind == 1 ? QDate(1899, 12, 30) : QDate(2000, 1, 1).addDays(in.word());
        }
        for (int& n : rowCounts_)
            n = in.byte() % 12;
        for (std::uint8_t& b : image_)
            b = in.byte();
        for (double& h : hours_)
            h = in.byte() & 1 ? in.real() : in.range(0, 60000) / 10.0;
    }

    void makeHarmless()
    {
        for (QString& t : texts_)
            t = Harmless(t);
    }

    // Values are picked by the component names, so that an input chooses the same window as before.
    QString text(reports::Field field) const override { return pick(texts_, reports::ComponentName(field)); }
    QDate installationDate() const override { return pick(dates_, QStringLiteral("eRegSetup")); }
    int rowCount(reports::List list) const override { return pick(rowCounts_, reports::ComponentName(list)); }
    reports::ListRow row(reports::List list, int index) const override
    {
        if (index < 0 || index >= rowCount(list))
            throw reports::ReportError("no such row");
        reports::ListRow r;
        const std::size_t at = qHash(reports::ComponentName(list)) + static_cast<std::size_t>(index) * 7;
        r.caption = texts_[at % std::size(texts_)];
        for (std::size_t k = 1; k <= (at % 9); ++k)
            r.subItems << texts_[(at + k) % std::size(texts_)];
        return r;
    }
    std::uint8_t imageByte(std::size_t offset) const override { return image_[offset % std::size(image_)]; }
    double mechanismHours(int mechanism) const override { return hours_[static_cast<std::size_t>(mechanism) % 4]; }
    QString applicationTitle() const override { return texts_[0]; }
    void showFailure(const std::exception& failure) const override { platform::ShowException(failure); }

private:
    template <class T, std::size_t N>
    static const T& pick(const T (&table)[N], const QString& name)
    {
        return table[qHash(name) % N];
    }

    QString texts_[24];
    QDate dates_[6];
    int rowCounts_[5] = {};
    std::uint8_t image_[64] = {};
    double hours_[4] = {};
};

reports::Lines Write(const FuzzSource& source, int document, int maxRows)
{
    reports::Lines lines;
    const QString title = QStringLiteral("Протокол");
    switch (document) {
    case 0:
        reports::WriteProtocol1(source, lines, title, maxRows);
        break;
    case 1:
        reports::WriteProtocol2(source, lines, title, maxRows);
        break;
    case 2:
        reports::WriteProtocol3(source, lines, title, maxRows);
        break;
    case 3:
        reports::WriteProtocol4(source, lines, title, maxRows);
        break;
    case 4:
        reports::WriteProtocol5(source, lines, title, maxRows);
        break;
    default:
        reports::WriteJournal(source, lines, title, maxRows);
        break;
    }
    return lines;
}

const QRegularExpression& TagPattern()
{
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    return tag;
}

// The tags with their attribute values emptied (a text may stand in one, as the generator's name
// does): a double quote that was not escaped would still show as a quote too many.
QStringList Tags(const reports::Lines& lines)
{
    static const QRegularExpression value(QStringLiteral("\"[^\"]*\""));
    QStringList tags;
    for (const QString& line : lines) {
        auto it = TagPattern().globalMatch(line);
        while (it.hasNext())
            tags << it.next().captured(0).replace(value, QStringLiteral("\"\""));
    }
    return tags;
}

void CheckTextBetweenTags(const reports::Lines& lines)
{
    static const QRegularExpression reference(QStringLiteral("\\A&(amp|lt|gt|quot|nbsp);"));
    for (const QString& line : lines) {
        Expect(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')), "a line holds no break", line);
        QString text = line;
        text.replace(TagPattern(), QStringLiteral("\x01"));
        Expect(!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('>')) &&
                   !text.contains(QLatin1Char('"')),
               "no markup character between the tags", line);
        for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0; at = text.indexOf(QLatin1Char('&'), at + 1))
            Expect(reference.match(QStringView(text).mid(at)).hasMatch(), "an \"&\" starts a reference", line);
    }
}

void CheckFile(const reports::Lines& lines)
{
    const QByteArray bytes = reports::EncodeDocument(lines);
    Expect(!bytes.contains('\x98'), "no byte Windows-1251 leaves undefined");
    Expect(platform::FromCp1251(bytes) == lines.join(QStringLiteral("\r\n")) + (lines.isEmpty() ? "" : "\r\n"),
           "the file holds the lines' characters, each line ended by CR LF");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::StartApplication();
    static fuzzing::SilentDialogs dialogs;
    platform::setDialogs(&dialogs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::FuzzInput in(data, size);
    const int document = in.byte() % 6;
    const int maxRows = in.range(-1, 40);
    FuzzSource source(in);
    const reports::Lines hostile = Write(source, document, maxRows);
    source.makeHarmless();
    const reports::Lines harmless = Write(source, document, maxRows);

    const QStringList hostileTags = Tags(hostile);
    const QStringList harmlessTags = Tags(harmless);
    qsizetype differ = 0;
    while (differ < hostileTags.size() && differ < harmlessTags.size() && hostileTags[differ] == harmlessTags[differ])
        ++differ;
    Expect(hostileTags == harmlessTags, "hostile texts add no markup and take none away",
           hostileTags.mid(differ, 3).join(QLatin1Char(' ')) + QStringLiteral(" | ") +
               harmlessTags.mid(differ, 3).join(QLatin1Char(' ')));
    Expect(hostile.size() == harmless.size(), "hostile texts add no line");
    CheckTextBetweenTags(hostile);
    CheckFile(hostile);
    return 0;
}
