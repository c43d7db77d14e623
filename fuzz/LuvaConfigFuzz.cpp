// The LUVA editor loading a configuration file of any bytes. A refused file changes nothing (records,
// file buffer, every control, the caption) and never arms the write, and its message is shown; a file
// taken arms the write, shows the file's records, names the file in the caption, and the editor builds
// from its unedited controls the very settings the file holds.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "luva_wifi/ParameterEditor.h"
#include "platform/Dialogs.h"
#include "records/LuvaConfigFile.h"

using fuzzing::Expect;

namespace
{

// Answers only the open prompt, with the file the run has written. Everything else stays as in
// SilentDialogs, so messages are still counted and no prompt waits for a user.
class FileDialogs : public fuzzing::SilentDialogs
{
public:
    QString path;
    QString openFileName(const QString&, const QString&, const QString&) override { return path; }
};

// Copies the memory of a record, so the result stays as it was when the record changes later.
// Comparisons made with it are exact to the byte; the record must therefore be a plain one,
// without pointers.
template <class Record>
QByteArray BytesOf(const Record& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

// What the editor holds and shows.
QStringList Snapshot(const luva::ParameterEditor& editor)
{
    // Two snapshots are compared as lists, so a control added or removed in between shows as a
    // difference just as a changed value does.
    QStringList out;
    out << QString::fromLatin1(BytesOf(editor.ident).toHex()) << QString::fromLatin1(BytesOf(editor.settings).toHex())
        << QString::fromLatin1(BytesOf(editor.normir).toHex())
        << QString::fromLatin1(editor.configBuffer.Bytes().toHex()) << editor.windowTitle()
        << QString::number(editor.writeButton->isEnabled());
    // The search goes down through all nested widgets. The line edits inside the spin boxes are
    // found as well, so their text appears here and again below.
    for (const QLineEdit* e : editor.findChildren<QLineEdit*>())
        out << e->objectName() + QLatin1Char('=') + e->text();
    for (const QAbstractSpinBox* s : editor.findChildren<QAbstractSpinBox*>())
        out << s->objectName() + QLatin1Char('=') + s->text();
    // Covers check boxes and radio buttons; a button that cannot be checked just gives 0.
    for (const QAbstractButton* b : editor.findChildren<QAbstractButton*>())
        out << b->objectName() + QLatin1Char('=') + QString::number(b->isChecked());
    for (const QComboBox* c : editor.findChildren<QComboBox*>())
        out << c->objectName() + QLatin1Char('=') + QString::number(c->currentIndex());
    for (const QTreeWidget* t : editor.findChildren<QTreeWidget*>()) {
        // Only the top-level items are taken, with all their columns.
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = t->topLevelItem(i);
            for (int c = 0; c < item->columnCount(); ++c)
                out << item->text(c);
        }
    }
    return out;
}

// Made on first use and kept until exit, because the platform layer is given its address and must
// not be left with a dangling one.
FileDialogs& Dialogs()
{
    static FileDialogs dialogs;
    return dialogs;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::StartApplication();
    // Set before the first input, so the editor already finds these dialogs when it is created and
    // loads its file.
    platform::setDialogs(&Dialogs());
    Dialogs().path = QDir(fuzzing::ScratchDir()).filePath(QStringLiteral("fuzz.wcf"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        // The block closes the file before the editor opens it; without that, buffered bytes might
        // not be on the disk yet.
        QFile out(Dialogs().path);
        Expect(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(file) == file.size(),
               "scratch file");
    }
    // One editor serves all inputs, so each run starts from what the last accepted file left in
    // it, and a refused file is tried against changing contents. It is created only here, when the
    // application object exists, and is never deleted.
    static luva::ParameterEditor* editor = new luva::ParameterEditor(nullptr);
    // Has to come before the snapshot. An earlier accepted file leaves the button enabled, and
    // then the check that a file arms the write would prove nothing.
    editor->writeButton->setEnabled(false); // as after a read that failed
    const QStringList before = Snapshot(*editor);
    const int shownBefore = Dialogs().shown;

    editor->loadConfigFile();

    // The verdict is asked from the same function on the same leading bytes; what a longer file
    // has after kLuvaConfigFileSize plays no part.
    const QString problem = records::LuvaConfigFileProblem(file.left(records::kLuvaConfigFileSize));
    if (!problem.isEmpty()) {
        Expect(Snapshot(*editor) == before, "a refused file changes nothing", problem);
        Expect(!editor->writeButton->isEnabled(), "a refused file never arms the write");
        // Exactly one message: neither silence nor a second one for the same file.
        Expect(Dialogs().shown == shownBefore + 1, "a refused file is named in a message");
        return 0;
    }
    Expect(editor->writeButton->isEnabled(), "a file taken arms the write");
    Expect(editor->windowTitle().contains(QStringLiteral("fuzz.wcf")), "the caption names the file");
    QByteArray padded = file.left(records::kLuvaConfigFileSize);
    // A file shorter than the full size may be accepted too, and its missing end must then count
    // as zeros. After left() the difference is never negative.
    padded.append(QByteArray(records::kLuvaConfigFileSize - padded.size(), '\0'));
    Expect(editor->configBuffer.Bytes() == padded, "the buffer holds the file, zeros after its end");
    Expect(BytesOf(editor->settings) == padded.mid(offsetof(records::TLuvaConfigFile, Settings),
                                                   sizeof(records::TLuvaSettings)),
           "the settings are the file's");
    Expect(BytesOf(editor->ident) == padded.mid(offsetof(records::TLuvaConfigFile, Ident), sizeof(records::TLuvaIdent)),
           "the identification is the file's");
    Expect(BytesOf(editor->normir) == padded.left(sizeof(records::TLuvaNormir)), "the normalisation is the file's");
    // Settings the program builds are marked as configured by it.
    records::TLuvaSettings expected = editor->settings;
    // Set with OR, so a file that already carries the flag expects the same value, and every other
    // flag bit must come back as the file had it.
    expected.Flags |= records::kLuvaConfiguredFlag;
    // builtSettings() takes its values from the controls, so a control that rounds, clips or drops
    // a value of the file shows up here, with both records in hex.
    Expect(BytesOf(editor->builtSettings()) == BytesOf(expected), "unedited controls build the settings the file holds",
           QString::fromLatin1(BytesOf(editor->builtSettings()).toHex(' ') + " | " + BytesOf(expected).toHex(' ')));
    return 0;
}
