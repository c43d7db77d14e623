// Printing the protocols and the journal of a full recorder image: the pages as a printer gets them,
// read back from the PDF as text (pdftotext) and measured in the layout.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include "ProgramFixture.h"
#include "nrv/DataFiles.h"
#include "nrv/ProgramWindows.h"
#include "nrv/ProtocolCommands.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/FileTypes.h"
#include "platform/Printing.h"
#include "sim/RecorderImageBuilder.h"
#include "testsupport/RecordingPrinter.h"
#include "testsupport/TestSupport.h"

using namespace nrv;

namespace
{

// The words of a text: runs between blanks, non-breaking ones included.
QStringList Words(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{00A0}]+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

bool HasDigit(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

QString CellText(const QTextTableCell& cell)
{
    QString text;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
        text += it.currentBlock().text() + QLatin1Char(' ');
    return text;
}

QList<QTextTable*> Tables(const QTextDocument& document)
{
    QList<QTextTable*> tables;
    QList<QTextFrame*> frames{document.rootFrame()};
    while (!frames.isEmpty()) {
        QTextFrame* frame = frames.takeFirst();
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables << table;
        frames = frame->childFrames() + frames;
    }
    return tables;
}

// Pages of a PDF as pdftotext reads them, keeping each line where it stands on the page.
QStringList PdfPages(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString PdfInfo(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintFixture : public nrvtest::ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        startProgram();
    }

    void loadImage(const sim::RecorderImageBuilder::Options& options, quint32 seed)
    {
        viewer().show();
        const QString path = dir.filePath(QStringLiteral("image.nrv2"));
        QString error;
        ASSERT_TRUE(WriteDataFile(path, sim::RecorderImageBuilder::build(seed, options), error))
            << error.toStdString();
        ASSERT_TRUE(viewer().loadDataFile(path));
        ASSERT_TRUE(viewer().document().loaded);
    }

    // Prints a document through the "Печать" command (into the recording printer that the test has
    // installed), answering the row prompt. Four hundred rows run over several pages, which is all the
    // checks need; the whole ring (2909 rows) is timed by the benchmark.
    void print(int kind, const QString& rows = QStringLiteral("400"))
    {
        testsupport::Prompts prompts;
        prompts.answerInput(rows);
        viewer().protocolCommands->makeProtocol(kind, ProtocolOutput::Print);
    }
};

class ProtocolPrintTest : public PrintFixture, public ::testing::WithParamInterface<int>
{
};

// Records what the status bar's progress bar shows and how often it is painted.
class ProgressWatch : public QObject
{
public:
    explicit ProgressWatch(QProgressBar* bar) : bar_(bar)
    {
        bar->installEventFilter(this);
        connect(bar, &QProgressBar::valueChanged, this, [this](int value) {
            values << value;
            shown << bar_->isVisible();
        });
    }
    QList<int> values;
    int paints = 0;
    QList<bool> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == bar_ && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QProgressBar* bar_;
};

TEST_P(ProtocolPrintTest, FullImagePrintsWithWholeNumbersWholeRowsAndRepeatedHeaders)
{
    ASSERT_NO_FATAL_FAILURE(loadImage(sim::RecorderImageBuilder::full(), 1));
    platform::RecordingPrinter printer;
    print(GetParam());
    ASSERT_EQ(printer.jobs.size(), 1);

    // The document the command handed to the printer, laid out and printed as the printer does, and
    // measured in that layout.
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(pdf);
    platform::SetDocumentPage(device);
    platform::DocumentPrintLayout layout(printer.jobs[0].html, device);
    ASSERT_TRUE(layout.print());
    const QTextDocument& document = layout.document();
    QAbstractTextDocumentLayout* docLayout = document.documentLayout();
    const qreal pageHeight = layout.pageHeight();
    const auto pageOf = [pageHeight](qreal y) { return static_cast<int>(y / pageHeight); };

    EXPECT_TRUE(PdfInfo(pdf).contains(QStringLiteral("(A4)"))) << PdfInfo(pdf).toStdString();
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), layout.pageCount());
    ASSERT_GT(pages.size(), 1);

    const QList<QTextTable*> tables = Tables(document);
    ASSERT_FALSE(tables.isEmpty());
    QHash<QString, int> tableNumbers, repeatedNumbers;
    int continuedPages = 0;
    for (QTextTable* table : tables) {
        // Across the page, and not past it.
        const qreal width = docLayout->frameBoundingRect(table).width();
        EXPECT_GE(width, 0.95 * layout.pageWidth());
        EXPECT_LE(width, layout.pageWidth() + 1);

        const int headerRows = table->format().headerRowCount();
        QStringList headerWords;
        QList<int> rowPages;
        for (int row = 0; row < table->rows(); ++row) {
            int first = -1, last = -1;
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                const QStringList words = Words(CellText(cell));
                if (row < headerRows)
                    headerWords += words;
                for (const QString& w : words) {
                    if (HasDigit(w))
                        ++tableNumbers[w];
                }
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                    const QRectF r = docLayout->blockBoundingRect(it.currentBlock());
                    const int top = pageOf(r.top()), bottom = pageOf(r.bottom() - 1);
                    first = first < 0 ? top : std::min(first, top);
                    last = std::max(last, bottom);
                }
            }
            // A row never splits across pages.
            ASSERT_EQ(first, last) << "row " << row << " of a table with " << table->rows() << " rows";
            if (row >= headerRows)
                rowPages << first;
        }
        if (rowPages.isEmpty() || rowPages.first() == rowPages.last())
            continue;
        // Every page a table continues on starts with its header row.
        ASSERT_GT(headerRows, 0) << CellText(table->cellAt(0, 0)).toStdString();
        for (int page = rowPages.first() + 1; page <= rowPages.last(); ++page) {
            ASSERT_LT(page, pages.size());
            const QStringList pageWords = Words(pages[page]);
            QStringList start = pageWords.mid(0, headerWords.size()), header = headerWords;
            start.sort();
            header.sort();
            EXPECT_EQ(start, header) << "page " << page + 1 << ": " << pages[page].left(300).toStdString();
            ++continuedPages;
            for (const QString& w : headerWords) {
                if (HasDigit(w))
                    ++repeatedNumbers[w];
            }
        }
    }
    EXPECT_GT(continuedPages, 0);

    // Every number, date and time of the document appears whole, once for each time it is written (the
    // header rows' once more on each page they are repeated on), and the tables' among them; the page
    // number ends each page.
    QHash<QString, int> documentNumbers = repeatedNumbers, printedNumbers;
    for (const QString& w : Words(document.toPlainText())) {
        if (HasDigit(w))
            ++documentNumbers[w];
    }
    for (qsizetype page = 0; page < pages.size(); ++page) {
        QStringList words = Words(pages[page]);
        ASSERT_FALSE(words.isEmpty());
        EXPECT_EQ(words.takeLast(), QString::number(page + 1));
        for (const QString& w : words) {
            if (HasDigit(w))
                ++printedNumbers[w];
        }
    }
    for (auto it = tableNumbers.cbegin(); it != tableNumbers.cend(); ++it)
        ASSERT_GE(printedNumbers.value(it.key()), it.value()) << it.key().toStdString();
    for (auto it = documentNumbers.cbegin(); it != documentNumbers.cend(); ++it)
        EXPECT_EQ(printedNumbers.value(it.key()), it.value()) << it.key().toStdString();
    for (auto it = printedNumbers.cbegin(); it != printedNumbers.cend(); ++it)
        EXPECT_TRUE(documentNumbers.contains(it.key())) << it.key().toStdString();
}

TEST_F(PrintFixture, PrintShowsItsProgressAndTheWindowRepaints)
{
    ASSERT_NO_FATAL_FAILURE(loadImage(sim::RecorderImageBuilder::Options{}, 7));
    auto* bar = viewer().findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    bar->setMaximum(1412);
    ProgressWatch watch(bar);
    platform::RecordingPrinter printer;
    printer.pdfPath = dir.filePath(QStringLiteral("printed.pdf"));
    print(kProtocol1, QStringLiteral("40"));
    ASSERT_EQ(printer.jobs.size(), 1);
    ASSERT_GE(watch.values.size(), 3);
    EXPECT_TRUE(std::is_sorted(watch.values.begin(), watch.values.end() - 1)) << watch.values.size();
    EXPECT_EQ(watch.values.at(watch.values.size() - 2), 100);
    // Shown from the first step on; set back to rest after it was hidden.
    EXPECT_TRUE(std::all_of(watch.shown.begin() + 1, watch.shown.end() - 1, [](bool b) { return b; }));
    EXPECT_EQ(watch.values.last(), 0);
    EXPECT_FALSE(watch.shown.last());
    // Painted while the print ran; hidden and back at rest afterwards.
    EXPECT_GT(watch.paints, 0);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->maximum(), 1412);

    // A cancelled print dialog shows no progress at all.
    watch.values.clear();
    printer.result = false;
    printer.pdfPath.clear();
    print(kProtocol1, QStringLiteral("10"));
    EXPECT_EQ(printer.jobs.size(), 2);
    EXPECT_TRUE(watch.values.isEmpty());
    EXPECT_FALSE(bar->isVisible());
}

// Each form line of the document, a label followed by a run of underscores, stands on the printed page
// on one line, label and run together, within the page's width.
TEST_P(ProtocolPrintTest, FormLinesKeepToOneLineOnOnePage)
{
    ASSERT_NO_FATAL_FAILURE(loadImage(sim::RecorderImageBuilder::Options{}, 7));
    platform::RecordingPrinter printer;
    print(GetParam(), QStringLiteral("40"));
    ASSERT_EQ(printer.jobs.size(), 1);
    const QString html = printer.jobs[0].html;
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    platform::SetDocumentPage(device);
    const platform::DocumentPrintLayout layout(html, device);
    const QTextDocument& document = layout.document();
    QAbstractTextDocumentLayout* docLayout = document.documentLayout();

    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression formLine(QStringLiteral("^(.*[^_\\s])\\s*_{3,}$"));
    QStringList labels;
    for (QString line : html.split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch m = formLine.match(line.remove(tag).trimmed());
        if (m.hasMatch())
            labels << m.captured(1);
    }
    ASSERT_GE(labels.size(), 3);
    for (const QString& label : labels) {
        bool found = false;
        for (QTextBlock block = document.begin(); block.isValid() && !found; block = block.next()) {
            const QString text = block.text().trimmed();
            if (!text.startsWith(label) || !text.endsWith(QLatin1Char('_')))
                continue;
            found = true;
            ASSERT_NE(block.layout(), nullptr);
            EXPECT_EQ(block.layout()->lineCount(), 1) << text.toStdString();
            EXPECT_LE(block.layout()->lineAt(0).naturalTextWidth(), layout.pageWidth()) << text.toStdString();
            const QRectF rect = docLayout->blockBoundingRect(block);
            EXPECT_EQ(static_cast<int>(rect.top() / layout.pageHeight()),
                      static_cast<int>((rect.bottom() - 1) / layout.pageHeight()))
                << text.toStdString();
        }
        EXPECT_TRUE(found) << "label and line parted: " << label.toStdString();
    }
}

TEST_F(PrintFixture, TheJournalsEmptyTableGivesTheDateItsShareOfTheWidth)
{
    ASSERT_NO_FATAL_FAILURE(loadImage(sim::RecorderImageBuilder::Options{}, 7));
    platform::RecordingPrinter printer;
    print(kJournal, QStringLiteral("20"));
    ASSERT_EQ(printer.jobs.size(), 1);
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(dir.filePath(QStringLiteral("journal.pdf")));
    platform::SetDocumentPage(device);
    const platform::DocumentPrintLayout layout(printer.jobs[0].html, device);
    QAbstractTextDocumentLayout* docLayout = layout.document().documentLayout();

    const QTextTable* journal = nullptr;
    for (QTextTable* table : Tables(layout.document())) {
        if (table->columns() == 7 && CellText(table->cellAt(0, 1)).contains(QStringLiteral("Дата")))
            journal = table;
    }
    ASSERT_NE(journal, nullptr);
    ASSERT_EQ(journal->rows(), 21);
    // Column widths as the page shows them: from one cell's left edge to the next one's.
    const auto left = [&](int column) {
        return docLayout->blockBoundingRect(journal->cellAt(1, column).firstCursorPosition().block()).left();
    };
    const QRectF frame = docLayout->frameBoundingRect(const_cast<QTextTable*>(journal));
    const qreal date = left(2) - left(1);
    EXPECT_GE(date, 0.18 * frame.width()) << date / frame.width();
    for (int column = 2; column < 6; ++column) {
        const qreal winch = left(column + 1) - left(column);
        EXPECT_GE(winch, 0.12 * frame.width()) << column;
        EXPECT_NEAR(date / winch, 18.0 / 12.0, 0.05) << column;
    }
    // The row numbers keep to one line.
    EXPECT_EQ(journal->cellAt(20, 0).firstCursorPosition().block().layout()->lineCount(), 1);
}

// A click with the mouse on the button's own part, left of its menu arrow.
void Click(QToolButton* button)
{
    const QPointF point(4, button->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, point, button->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, point, button->mapToGlobal(point), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QCoreApplication::sendEvent(button, &release);
}

// A print service that, once it has begun, meets a click on "HTML" and a key press, as an impatient
// engineer gives them.
class ImpatientPrinter : public platform::PrintService
{
public:
    explicit ImpatientPrinter(QToolButton* button) : button_(button), previous_(&platform::printing())
    {
        platform::setPrinting(this);
    }
    ~ImpatientPrinter() override { platform::setPrinting(previous_); }
    ImpatientPrinter(const ImpatientPrinter&) = delete;
    ImpatientPrinter& operator=(const ImpatientPrinter&) = delete;

    platform::PrintResult printHtml(const QString&, const QString&,
                                    const platform::PrintProgress& progress) override
    {
        progress(0);
        Click(button_);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        button_->setFocus();
        QCoreApplication::sendEvent(button_, &key);
        progress(100);
        return {};
    }
    platform::PrintResult printPicture(const QPixmap&, QPageLayout::Orientation, const QString&) override
    {
        return {};
    }

private:
    QToolButton* button_;
    platform::PrintService* previous_;
};

TEST_F(PrintFixture, ClicksAndKeysDuringAPrintAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(loadImage(sim::RecorderImageBuilder::Options{}, 7));
    // Opened as the engineer opens it, so that the protocol buttons take clicks.
    viewer().openDroppedFiles({dir.filePath(QStringLiteral("image.nrv2"))});
    ASSERT_TRUE(viewer().saveHtmlButton->isEnabled());
    int clicks = 0;
    QObject::connect(viewer().saveHtmlButton, &QToolButton::clicked, [&clicks] { ++clicks; });
    ImpatientPrinter printer(viewer().saveHtmlButton);
    {
        // Only the print's own prompt: a click that got through would ask for the rows of protocol No. 2.
        testsupport::Prompts prompts;
        prompts.answerInput(QStringLiteral("10"));
        viewer().protocolCommands->makeProtocol(kProtocol1, ProtocolOutput::Print);
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join(" | ").toStdString();
    }
    EXPECT_EQ(clicks, 0);

    // Once the print is done the button takes clicks again.
    testsupport::Prompts prompts;
    prompts.cancelInput();
    Click(viewer().saveHtmlButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PrintFixture, APrintThatFailsAfterTheDialogSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(loadImage(sim::RecorderImageBuilder::Options{}, 7));
    platform::RecordingPrinter printer;
    printer.pdfPath = dir.filePath(QStringLiteral("missing/printed.pdf"));
    testsupport::Prompts prompts;
    prompts.answerInput(QStringLiteral("10"));
    prompts.expectMessage();
    viewer().protocolCommands->makeProtocol(kProtocol1, ProtocolOutput::Print);
    ASSERT_EQ(printer.jobs.size(), 1);
    ASSERT_EQ(prompts.messages().size(), 1);
    const QString message = prompts.messages().first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Ошибка формирования:\n ПРОТОКОЛ №1 от ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("missing/printed.pdf"))) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Documents, ProtocolPrintTest,
                         ::testing::Values(kProtocol1, kProtocol2, kProtocol3, kProtocol4, kJournal),
                         [](const ::testing::TestParamInfo<int>& document) {
                             return document.param == kJournal ? std::string("Journal")
                                                               : "Protocol" + std::to_string(document.param);
                         });

} // namespace
