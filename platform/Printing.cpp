#include "platform/Printing.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace platform
{

namespace
{

QtPrinting qtPrinting;
PrintService* installed = nullptr;

// The print dialog over the active window; false when the user cancelled it.
bool ChoosePrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

void Report(const PrintProgress& progress, int percent)
{
    if (progress)
        progress(percent);
}

// Drops the clicks, keys and wheel turns that reach the program while it prints. Held back until the
// job is done, they would run commands the user gave up on when nothing seemed to happen.
class UserInputDropped : public QObject
{
public:
    UserInputDropped() { QCoreApplication::instance()->installEventFilter(this); }
    ~UserInputDropped() override { QCoreApplication::instance()->removeEventFilter(this); }
    UserInputDropped(const UserInputDropped&) = delete;
    UserInputDropped& operator=(const UserInputDropped&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};

// Cell padding of printed tables, in the document's pixels: the text keeps clear of the grid.
constexpr qreal kCellPadding = 2;
// The smallest type a table is set in to keep its rows to one line each.
constexpr qreal kSmallestTablePoints = 6;

// Widths of texts as the layout will set them on the device: by character format, each text once.
class TextWidths
{
public:
    TextWidths(const QTextDocument& document, QPaintDevice& device) : document_(document), device_(device) {}

    qreal width(const QTextFragment& fragment, const QString& text)
    {
        Format& format = formatOf(fragment.charFormatIndex(), fragment.charFormat());
        auto it = format.widths.constFind(text);
        if (it != format.widths.constEnd())
            return *it;
        const qreal w = format.metrics.horizontalAdvance(text);
        format.widths.insert(text, w);
        return w;
    }
    qreal space(const QTextFragment& fragment)
    {
        return formatOf(fragment.charFormatIndex(), fragment.charFormat()).space;
    }

private:
    struct Format {
        QFontMetricsF metrics;
        qreal space;
        QHash<QString, qreal> widths;
    };
    Format& formatOf(int index, const QTextCharFormat& charFormat)
    {
        auto it = formats_.find(index);
        if (it == formats_.end()) {
            const QFontMetricsF metrics(charFormat.font().resolve(document_.defaultFont()), &device_);
            it = formats_.insert(index, Format{metrics, metrics.horizontalAdvance(QLatin1Char(' ')), {}});
        }
        return *it;
    }

    const QTextDocument& document_;
    QPaintDevice& device_;
    QHash<int, Format> formats_;
};

// What a cell's text needs across: its widest word (the narrowest the cell may be without breaking a
// word, number or date) and its widest line when nothing wraps.
struct Need {
    qreal word = 0;
    qreal line = 0;
};

bool BreaksLine(QChar c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == QLatin1Char('\n');
}

Need MeasureCell(const QTextTableCell& cell, TextWidths& widths)
{
    Need need;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        qreal word = 0, line = 0;
        for (QTextBlock::iterator f = block.begin(); !f.atEnd(); ++f) {
            const QTextFragment fragment = f.fragment();
            const QString text = fragment.text();
            qsizetype start = 0;
            for (qsizetype i = 0; i <= text.size(); ++i) {
                const bool end = i == text.size();
                const QChar c = end ? QChar() : text.at(i);
                const bool space = !end && (c == QLatin1Char(' ') || c == QLatin1Char('\t'));
                if (!end && !space && !BreaksLine(c))
                    continue;
                if (i > start)
                    word += widths.width(fragment, text.mid(start, i - start));
                start = i + 1;
                if (end)
                    break;
                need.word = std::max(need.word, word);
                line += word;
                word = 0;
                if (space) {
                    line += widths.space(fragment);
                } else {
                    need.line = std::max(need.line, line);
                    line = 0;
                }
            }
        }
        need.word = std::max(need.word, word);
        need.line = std::max(need.line, line + word);
    }
    return need;
}

// A header row is one whose every cell with text is set in bold, as header cells are.
bool IsHeaderCell(const QTextTableCell& cell, bool& hasText)
{
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        for (QTextBlock::iterator f = block.begin(); !f.atEnd(); ++f) {
            const QString text = f.fragment().text();
            if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }))
                continue;
            hasText = true;
            if (f.fragment().charFormat().fontWeight() < QFont::Bold)
                return false;
        }
    }
    return true;
}

int HeaderRows(const QTextTable& table)
{
    int row = 0;
    for (; row < table.rows() - 1; ++row) {
        bool hasText = false;
        for (int column = 0; column < table.columns(); ++column) {
            if (!IsHeaderCell(table.cellAt(row, column), hasText))
                return row;
        }
        if (!hasText)
            return row;
    }
    return row;
}

// Column needs of a table: each column's widest word and widest line, cells spanning several columns
// shared out over them. Header cells may wrap between their words: they stand once on a page.
void MeasureColumns(const QTextTable& table, int headerRows, TextWidths& widths, std::vector<Need>& columns)
{
    columns.assign(static_cast<size_t>(table.columns()), Need{});
    struct Spanning {
        int first, span;
        Need need;
    };
    std::vector<Spanning> spanning;
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;
            Need need = MeasureCell(cell, widths);
            if (row < headerRows)
                need.line = need.word;
            if (cell.columnSpan() > 1) {
                spanning.push_back({column, cell.columnSpan(), need});
                continue;
            }
            Need& c = columns[static_cast<size_t>(column)];
            c.word = std::max(c.word, need.word);
            c.line = std::max(c.line, need.line);
        }
    }
    for (const Spanning& s : spanning) {
        const auto first = columns.begin() + s.first;
        const auto last = first + std::min<int>(s.span, static_cast<int>(columns.end() - first));
        const qreal word =
            std::accumulate(first, last, 0.0, [](qreal a, const Need& n) { return a + n.word; });
        const qreal line =
            std::accumulate(first, last, 0.0, [](qreal a, const Need& n) { return a + n.line; });
        const auto count = static_cast<qreal>(last - first);
        for (auto it = first; it != last; ++it) {
            if (s.need.word > word)
                it->word += (s.need.word - word) / count;
            if (s.need.line > line)
                it->line += (s.need.line - line) / count;
            it->line = std::max(it->line, it->word);
        }
    }
}

// Shares the width out over the columns: every column gets its widest word; what is left goes first
// to the columns whose lines would wrap, in proportion to what they lack, and the rest, when every line
// fits, in proportion to the lines.
std::vector<qreal> ShareWidth(const std::vector<Need>& columns, qreal available)
{
    qreal words = 0, lines = 0;
    for (const Need& c : columns) {
        words += c.word;
        lines += c.line;
    }
    std::vector<qreal> result;
    for (const Need& c : columns) {
        if (lines <= available)
            result.push_back(lines > 0 ? c.line * available / lines
                                       : available / static_cast<qreal>(columns.size()));
        else
            result.push_back(c.word +
                             (lines > words ? (c.line - c.word) * (available - words) / (lines - words) : 0));
    }
    return result;
}

bool IsBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

bool CellIsBlank(const QTextTableCell& cell)
{
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (!IsBlank(it.currentBlock().text()))
            return false;
    }
    return true;
}

// The share of the width the document gives each column that is left blank below its header, to be
// written in by hand (0 for the others): such a column has no text to size it by.
std::vector<qreal> BlankColumnShares(const QTextTable& table, int headerRows,
                                     const QList<QTextLength>& declared)
{
    std::vector<qreal> shares(static_cast<size_t>(table.columns()), 0);
    if (headerRows == 0 || table.rows() <= headerRows)
        return shares;
    for (int column = 0; column < table.columns() && column < declared.size(); ++column) {
        if (declared[column].type() != QTextLength::PercentageLength || declared[column].rawValue() <= 0)
            continue;
        bool blank = true;
        for (int row = headerRows; row < table.rows() && blank; ++row) {
            const QTextTableCell cell = table.cellAt(row, column);
            blank = cell.columnSpan() == 1 && CellIsBlank(cell);
        }
        if (blank)
            shares[static_cast<size_t>(column)] = declared[column].rawValue();
    }
    return shares;
}

// Blank columns share out what the columns with text leave once their lines fit, in the proportions the
// document gives them; when the lines leave nothing, the widths stay as shared by the text.
void GiveBlankColumnsTheirShares(std::vector<qreal>& widths, const std::vector<Need>& columns,
                                 const std::vector<qreal>& blankShares, qreal available)
{
    const qreal given = std::accumulate(blankShares.begin(), blankShares.end(), 0.0);
    if (given <= 0)
        return;
    qreal written = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (blankShares[c] <= 0)
            written += columns[c].line;
    }
    const qreal rest = available - written;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (blankShares[c] > 0 && rest * blankShares[c] / given < columns[c].word)
            return; // a header word would not fit
    }
    for (size_t c = 0; c < columns.size(); ++c)
        widths[c] = blankShares[c] > 0 ? rest * blankShares[c] / given : columns[c].line;
}

// The largest type in a table's first cell.
qreal TablePoints(const QTextTable& table)
{
    qreal points = 0;
    const QTextTableCell cell = table.cellAt(0, 0);
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        for (QTextBlock::iterator f = it.currentBlock().begin(); !f.atEnd(); ++f)
            points = std::max(
                points,
                f.fragment().charFormat().font().resolve(table.document()->defaultFont()).pointSizeF());
    }
    return points > 0 ? points : table.document()->defaultFont().pointSizeF();
}

// Makes a table fit the page: full width, columns by their contents, header rows repeated, a smaller
// type where its rows would not keep to one line otherwise.
void FitTable(QTextTable& table, qreal pageWidth, qreal devicePerPixel, TextWidths& widths)
{
    QTextTableFormat format = table.format();
    const int columnCount = table.columns();
    // Room taken by the grid and the padding of each column, and by the table's outer border.
    const qreal perColumn =
        (2 * kCellPadding + 2 * format.border() + format.cellSpacing() + 1) * devicePerPixel;
    const qreal available =
        pageWidth - (2 * format.border() + format.cellSpacing() + 2 * format.margin()) * devicePerPixel -
        perColumn * columnCount;
    std::vector<Need> columns;
    const int headerRows = HeaderRows(table);
    const std::vector<qreal> blankShares =
        BlankColumnShares(table, headerRows, format.columnWidthConstraints());
    MeasureColumns(table, headerRows, widths, columns);
    // Set a table of data smaller, by half points, until each of its rows keeps to one line: the layout
    // would carry the second line of a cell over to the next page and split the row. Below the smallest
    // type its rows wrap between words. Any table is set smaller where its words would not fit across.
    for (int pass = 0; pass < 3 && available > 0; ++pass) {
        qreal words = 0, lines = 0;
        for (const Need& c : columns) {
            words += c.word;
            lines += c.line;
        }
        const qreal points = TablePoints(table);
        qreal wanted = points;
        // A hundredth to spare: widths follow the type size closely, not exactly.
        if (headerRows > 0 && lines > available)
            wanted = std::max(0.99 * points * available / lines, kSmallestTablePoints);
        if (words > available)
            wanted = std::min(wanted, std::max(0.99 * points * available / words, kSmallestTablePoints));
        wanted = std::floor(wanted * 2) / 2;
        if (!(wanted < points))
            break;
        QTextCharFormat size;
        size.setFontPointSize(wanted);
        for (int row = 0; row < table.rows(); ++row) {
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                QTextCursor cursor = cell.firstCursorPosition();
                cursor.mergeBlockCharFormat(size);
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(size);
            }
        }
        for (Need& c : columns) {
            c.word *= wanted / points;
            c.line *= wanted / points;
        }
    }
    std::vector<qreal> shares = ShareWidth(columns, std::max<qreal>(available, 0));
    GiveBlankColumnsTheirShares(shares, columns, blankShares, std::max<qreal>(available, 0));
    const qreal total = std::accumulate(shares.begin(), shares.end(), 0.0) + perColumn * columnCount;
    QList<QTextLength> constraints;
    for (qreal share : shares)
        constraints << QTextLength(QTextLength::PercentageLength, 100 * (share + perColumn) / total);
    format.setColumnWidthConstraints(constraints);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setHeaderRowCount(headerRows);
    format.setCellPadding(kCellPadding);
    table.setFormat(format);
}

void FitTables(QTextFrame& frame, qreal pageWidth, qreal devicePerPixel, TextWidths& widths)
{
    for (QTextFrame* child : frame.childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            FitTable(*table, pageWidth, devicePerPixel, widths);
        FitTables(*child, pageWidth, devicePerPixel, widths);
    }
}

// Splits the block that starts at `start` into one block for each of its lines: at each of the given
// offsets the separator (a line break or a blank) makes way for a new block. The pieces keep the
// block's format; the space above it stays above the first and the space below it below the last.
void SplitBlock(QTextDocument& document, int start, const QList<int>& separators)
{
    if (separators.isEmpty())
        return;
    QTextCursor cursor(&document);
    cursor.setPosition(start);
    const QTextBlockFormat format = cursor.blockFormat();
    QTextBlockFormat first = format, inner = format, last = format;
    first.setBottomMargin(0);
    inner.setTopMargin(0);
    inner.setBottomMargin(0);
    last.setTopMargin(0);
    // From the end, so that the offsets before stay where they were.
    for (qsizetype i = separators.size() - 1; i >= 0; --i) {
        cursor.setPosition(start + separators[i]);
        cursor.deleteChar();
        cursor.insertBlock(i == separators.size() - 1 ? last : inner);
    }
    cursor.setPosition(start);
    cursor.setBlockFormat(first);
}

// Lays a paragraph out in lines as the page will; null when it has no layout.
QTextLayout* LayOutLines(const QTextBlock& block, qreal width)
{
    QTextLayout* layout = block.layout();
    if (!layout)
        return nullptr;
    const QTextBlockFormat format = block.blockFormat();
    QTextOption option = block.document()->defaultTextOption();
    option.setTextDirection(block.textDirection());
    layout->setTextOption(option);
    layout->beginLayout();
    for (bool first = true;; first = false) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(first ? width - format.textIndent() : width);
    }
    layout->endLayout();
    return layout;
}

// Where the layout will wrap a paragraph on the page: the offsets of the blanks before its second and
// later lines, found by laying it out as the page will.
QList<int> WrapPoints(const QTextBlock& block, qreal width)
{
    const QTextLayout* layout = LayOutLines(block, width);
    if (!layout)
        return {};
    QList<int> blanks;
    const QString text = block.text();
    for (int i = 1; i < layout->lineCount(); ++i) {
        const int start = layout->lineAt(i).textStart();
        if (start > 0 && start <= text.size() && text.at(start - 1) == QLatin1Char(' '))
            blanks << start - 1;
    }
    return blanks;
}

// The width a paragraph's text takes when nothing wraps it.
qreal NaturalWidth(const QTextBlock& block)
{
    constexpr qreal kUnbounded = 1e9;
    const QTextLayout* layout = LayOutLines(block, kUnbounded);
    return layout && layout->lineCount() > 0 ? layout->lineAt(0).naturalTextWidth() : 0;
}

// A form line, a label followed by a run of underscores to write in, that is wider than the page loses
// the underscores it has no room for: wrapped, it would part the label from its line, perhaps by a page.
// A label too wide by itself keeps its run and wraps as any text.
void ShortenFormLine(QTextDocument& document, int start, qreal width)
{
    constexpr qsizetype kShortestRun = 3;
    const QTextBlock block = document.findBlock(start);
    const QString text = block.text();
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    qsizetype run = 0;
    while (run < end && text.at(end - 1 - run) == QLatin1Char('_'))
        ++run;
    if (run < kShortestRun)
        return;
    const qreal room = width - block.blockFormat().textIndent();
    const qreal natural = NaturalWidth(block);
    if (natural <= room)
        return;
    QTextCursor cursor(&document);
    cursor.setPosition(block.position() + static_cast<int>(end)); // the format of the run's last underscore
    const QFontMetricsF metrics(cursor.charFormat().font().resolve(document.defaultFont()),
                                document.documentLayout()->paintDevice());
    const qreal underscore = metrics.horizontalAdvance(QLatin1Char('_'));
    if (underscore <= 0 || natural - static_cast<qreal>(run) * underscore > room)
        return;
    // Widths follow the type closely, not exactly: then one more at a time until the line fits.
    auto cut = std::max<qsizetype>(1, static_cast<qsizetype>(std::ceil((natural - room) / underscore)));
    while (cut <= run) {
        QTextCursor shortened(&document);
        shortened.setPosition(block.position() + static_cast<int>(end - cut));
        shortened.setPosition(block.position() + static_cast<int>(end), QTextCursor::KeepAnchor);
        shortened.removeSelectedText();
        end -= cut;
        run -= cut;
        if (NaturalWidth(document.findBlock(start)) <= room)
            return;
        cut = 1;
    }
}

// Every paragraph outside the tables becomes one block to a line: the lines broken by hand, and those
// it would wrap into on the page. A paragraph that runs over a page's foot draws some of its last lines
// once more above the next page, hidden by the clip but still in the page's text; one line to a block
// leaves nothing to repeat.
void OneLineToABlock(QTextDocument& document, qreal pageWidth)
{
    QList<int> starts;
    for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (it.currentBlock().isValid())
            starts << it.currentBlock().position();
    }
    // From the end, so that the positions before stay where they were.
    for (auto start = starts.crbegin(); start != starts.crend(); ++start) {
        const QTextBlock block = document.findBlock(*start);
        QList<int> separators;
        const QString text = block.text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QChar::LineSeparator)
                separators << static_cast<int>(i);
        }
        SplitBlock(document, *start, separators);
        // Then the lines it will wrap into, each piece by itself, the last first.
        QList<int> pieces{*start};
        for (QTextBlock piece = document.findBlock(*start).next();
             piece.isValid() && pieces.size() <= separators.size(); piece = piece.next())
            pieces << piece.position();
        for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
            const QTextBlock b = document.findBlock(*piece);
            const QTextBlockFormat format = b.blockFormat();
            const qreal width = pageWidth - format.leftMargin() - format.rightMargin() -
                                format.indent() * document.indentWidth();
            ShortenFormLine(document, *piece, width);
            SplitBlock(document, *piece, WrapPoints(document.findBlock(*piece), width));
        }
    }
}

// A row the layout split between pages: one of its cells holds lines on both. Single-line rows are never
// split: the layout carries them over whole.
bool RowIsSplit(const QTextTable& table, int row, const QAbstractTextDocumentLayout& layout, qreal pageHeight)
{
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.row() != row || cell.column() != column)
            continue;
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
            const QTextBlock block = it.currentBlock();
            if (!block.isValid() || !block.layout() || block.layout()->lineCount() < 2)
                continue;
            const QRectF rect = layout.blockBoundingRect(block);
            if (std::floor(rect.top() / pageHeight) != std::floor((rect.bottom() - 1) / pageHeight))
                return true;
        }
    }
    return false;
}

// A table that starts with a row split between pages (its header, its first row of data, or any row of a
// table without header, such as the signature block) starts on the next page instead. Tables of data
// keep their rows to one line and are never split inside, see FitTable.
void KeepRowsWhole(QTextDocument& document, qreal pageHeight)
{
    constexpr int kMostTablesMoved = 20;
    QList<int> checked; // tables moved, or found with a split only where moving cannot help
    for (int pass = 0; pass < kMostTablesMoved; ++pass) {
        document.pageCount(); // the whole document laid out
        const QAbstractTextDocumentLayout& layout = *document.documentLayout();
        QTextTable* split = nullptr;
        QList<QTextFrame*> frames{document.rootFrame()};
        while (!frames.isEmpty() && !split) {
            QTextFrame* frame = frames.takeFirst();
            frames = frame->childFrames() + frames;
            auto* table = qobject_cast<QTextTable*>(frame);
            if (!table || checked.contains(table->firstPosition()))
                continue;
            checked << table->firstPosition();
            const int headerRows = table->format().headerRowCount();
            const int rows = headerRows > 0 ? std::min(headerRows + 1, table->rows()) : table->rows();
            for (int row = 0; row < rows && !split; ++row) {
                if (RowIsSplit(*table, row, layout, pageHeight))
                    split = table;
            }
        }
        if (!split)
            return;
        QTextTableFormat format = split->format();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        split->setFormat(format);
    }
}

} // namespace

PrintService& printing()
{
    return installed ? *installed : qtPrinting;
}
void setPrinting(PrintService* service)
{
    installed = service;
}

PrintResult PrintDocument(const QString& path, const PrintProgress& progress)
{
    const QString html = ReadHtmlFile(path);
    if (html.isNull())
        return PrintResult::failed(
            QStringLiteral("Не удалось прочитать файл %1").arg(QDir::toNativeSeparators(path)));
    // From the first progress on, after the print dialog: the windows repaint, input is dropped.
    std::optional<UserInputDropped> dropped;
    const PrintResult result =
        printing().printHtml(html, QFileInfo(path).fileName(), [&dropped, &progress](int percent) {
            if (!dropped)
                dropped.emplace();
            Report(progress, percent);
            QCoreApplication::processEvents();
        });
    // What arrived during the last page goes the same way.
    if (dropped)
        QCoreApplication::processEvents();
    return result;
}

QString ReadHtmlFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

void SetDocumentPage(QPrinter& printer)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(20, 12, 10, 10), QPageLayout::Millimeter));
}

DocumentPrintLayout::DocumentPrintLayout(const QString& html, QPagedPaintDevice& device,
                                         const PrintProgress& progress)
    : device_(device), document_(std::make_unique<QTextDocument>())
{
    QTextDocument& document = *document_;
    document.setUndoRedoEnabled(false);
    // Lines wrap between words only: a number, a date or a word is never cut.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    // Measured and laid out for the device's resolution from the start.
    document.documentLayout()->setPaintDevice(&device);
    document.setDocumentMargin(0);
    // Nothing is laid out before the page is known: every change until then would lay it all out anew.
    document.setPageSize(QSizeF(0, 0));
    Report(progress, 0);
    document.setHtml(html);
    Report(progress, 15);
    QTextCursor edit(&document);
    edit.beginEditBlock();
    const QFontMetricsF footer(document.defaultFont(), &device);
    pageWidth_ = device.width();
    pageHeight_ = std::max<qreal>(device.height() - 2 * footer.height(), footer.height());
    const qreal devicePerPixel = device.logicalDpiX() / 96.0;
    TextWidths widths(document, device);
    FitTables(*document.rootFrame(), pageWidth_, devicePerPixel, widths);
    OneLineToABlock(document, pageWidth_);
    edit.endEditBlock();
    Report(progress, 25);
    // The layout runs when the page size is set.
    document.setPageSize(QSizeF(pageWidth_, pageHeight_));
    KeepRowsWhole(document, pageHeight_);
    Report(progress, 50);
}

DocumentPrintLayout::~DocumentPrintLayout() = default;

int DocumentPrintLayout::pageCount() const
{
    return document_->pageCount();
}

bool DocumentPrintLayout::print(const PrintProgress& progress)
{
    QPainter painter;
    if (!painter.begin(&device_))
        return false;
    QAbstractTextDocumentLayout* layout = document_->documentLayout();
    const int pages = pageCount();
    const QFont footerFont = document_->defaultFont();
    const qreal hair = device_.logicalDpiY() * 0.1 / 25.4;
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device_.newPage())
            return false;
        const QRectF area(0, page * pageHeight_, pageWidth_, pageHeight_);
        painter.save();
        painter.translate(0, -area.top());
        painter.setClipRect(area);
        QAbstractTextDocumentLayout::PaintContext context;
        // A line carried over to the next page may start a hair above that page's top; it belongs there
        // and is left out of this page's text.
        context.clip = area.adjusted(0, 0, 0, -hair);
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        painter.restore();
        painter.setFont(footerFont);
        painter.drawText(QRectF(0, pageHeight_, pageWidth_, device_.height() - pageHeight_),
                         Qt::AlignRight | Qt::AlignBottom, QString::number(page + 1));
        Report(progress, 50 + 50 * (page + 1) / pages);
    }
    return painter.end();
}

bool PrintHtml(const QString& html, QPrinter& printer, const PrintProgress& progress)
{
    if (!printer.isValid())
        return false;
    DocumentPrintLayout layout(html, printer, progress);
    if (!layout.print(progress))
        return false;
    return printer.printerState() != QPrinter::Error;
}

bool PrintPicture(const QPixmap& picture, QPrinter& printer)
{
    if (!printer.isValid() || picture.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    QSize size = picture.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), picture);
    painter.end();
    return printer.printerState() != QPrinter::Error;
}

QString PrintFailure(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return QStringLiteral("Не удалось записать файл %1")
            .arg(QDir::toNativeSeparators(printer.outputFileName()));
    return QStringLiteral("Не удалось напечатать на принтере %1").arg(printer.printerName());
}

PrintResult QtPrinting::printHtml(const QString& html, const QString& documentName,
                                  const PrintProgress& progress)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    SetDocumentPage(printer);
    if (!ChoosePrinter(printer))
        return PrintResult::cancelled();
    if (!PrintHtml(html, printer, progress))
        return PrintResult::failed(PrintFailure(printer));
    return {};
}

PrintResult QtPrinting::printPicture(const QPixmap& picture, QPageLayout::Orientation orientation,
                                     const QString& documentName)
{
    QPrinter printer;
    printer.setDocName(documentName);
    printer.setPageOrientation(orientation);
    if (!ChoosePrinter(printer))
        return PrintResult::cancelled();
    if (!PrintPicture(picture, printer))
        return PrintResult::failed(PrintFailure(printer));
    return {};
}

} // namespace platform
