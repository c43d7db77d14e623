/*
 * Stands in for the dialog service and plays back a script. The expect, answer and cancel methods
 * append to `queue_`; each dialog call then builds a Record and passes it to take(), which logs it
 * and matches it against the front of the queue. When take() refuses, the dialog method returns
 * its own negative answer, so the calling code goes on as if the user had declined.
 */
#include "testsupport/ScriptedDialogs.h"

namespace platform {

namespace {
// The innermost live instance, null when there is none. Nested instances form a chain through
// `previous_` and must be destroyed in reverse order.
DialogService* g_current = nullptr;

const char* kindName(ScriptedDialogs::Kind kind)
{
    switch (kind) {
    case ScriptedDialogs::Kind::Message: return "message";
    case ScriptedDialogs::Kind::Box: return "message box";
    case ScriptedDialogs::Kind::Input: return "input dialog";
    case ScriptedDialogs::Kind::OpenFile: return "open dialog";
    case ScriptedDialogs::Kind::SaveFile: return "save dialog";
    case ScriptedDialogs::Kind::Exception: return "exception box";
    }
    return "?";
}
} // namespace

ScriptedDialogs::ScriptedDialogs()
{
    previous_ = g_current;
    g_current = this;
    setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    g_current = previous_;
    setDialogs(previous_);
}

ScriptedDialogs& ScriptedDialogs::expectMessage(const QString& text)
{
    queue_.append({Kind::Message, text, MsgResult::Ok, true});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerBox(MsgResult result)
{
    queue_.append({Kind::Box, {}, result, true});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerInput(const QString& value)
{
    queue_.append({Kind::Input, value, MsgResult::Ok, true});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelInput()
{
    queue_.append({Kind::Input, {}, MsgResult::Cancel, false});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerOpenFile(const QString& path)
{
    queue_.append({Kind::OpenFile, path, MsgResult::Ok, true});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answerSaveFile(const QString& path)
{
    queue_.append({Kind::SaveFile, path, MsgResult::Ok, true});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectException()
{
    queue_.append({Kind::Exception, {}, MsgResult::Ok, true});
    return *this;
}

// Boxes answered through answerBox() are included as well; input and file dialogs are not, since
// their text is a prompt or a filter.
QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const Record& r : records_)
        if (r.kind == Kind::Message || r.kind == Kind::Exception || r.kind == Kind::Box)
            out << r.text;
    return out;
}

// Logs the dialog even when it is refused, and fills `out` only when it returns true. A wrong kind
// leaves the queue as it is: with a box answer in front, a plain message is reported as "expected
// a message box, got a message", and the next messageBox() still gets that answer.
bool ScriptedDialogs::take(Kind kind, const Record& record, Answer& out)
{
    records_.append(record);
    QString problem;
    if (queue_.isEmpty()) {
        problem = QStringLiteral("unexpected %1: \"%2\"").arg(QLatin1String(kindName(kind)), record.text);
    } else if (queue_.front().kind != kind) {
        problem = QStringLiteral("expected a %1, got a %2: \"%3\"")
                      .arg(QLatin1String(kindName(queue_.front().kind)), QLatin1String(kindName(kind)),
                           record.text);
    } else if (kind == Kind::Message && !queue_.front().text.isEmpty() && queue_.front().text != record.text) {
        problem = QStringLiteral("expected message \"%1\", got \"%2\"").arg(queue_.front().text, record.text);
        // The kind was right and only the text differs, so this entry is used up; otherwise each
        // later dialog would be compared with the wrong entry.
        queue_.pop_front();
    }
    if (!problem.isEmpty()) {
        // Without a handler a mismatch is silent and shows only in the negative answer.
        if (onFailure_)
            onFailure_(problem);
        return false;
    }
    out = queue_.takeFirst();
    return true;
}

void ScriptedDialogs::showMessage(const QString& text)
{
    Answer a;
    take(Kind::Message, Record{Kind::Message, {}, text, {}, false}, a);
}

MsgResult ScriptedDialogs::messageBox(const QString& text, const QString& title, MsgButtons, MsgIcon)
{
    Answer a;
    if (!take(Kind::Box, Record{Kind::Box, title, text, {}, false}, a))
        return MsgResult::No;
    return a.result;
}

bool ScriptedDialogs::inputQuery(const QString& title, const QString& prompt, QString& value, bool passwordEcho)
{
    Answer a;
    // A refused dialog and a scripted cancel both end here, with the caller's `value` untouched.
    if (!take(Kind::Input, Record{Kind::Input, title, prompt, value, passwordEcho}, a) || !a.ok)
        return false;
    value = a.text;
    return true;
}

QString ScriptedDialogs::openFileName(const QString& title, const QString& filter, const QString&)
{
    Answer a;
    if (!take(Kind::OpenFile, Record{Kind::OpenFile, title, filter, {}, false}, a))
        return {};
    return a.text;
}

QString ScriptedDialogs::saveFileName(const QString& title, const QString& filter, const QString&,
                                      const QString& proposedName)
{
    Answer a;
    if (!take(Kind::SaveFile, Record{Kind::SaveFile, title, filter, proposedName, false}, a))
        return {};
    return a.text;
}

void ScriptedDialogs::showException(const QString& text)
{
    Answer a;
    take(Kind::Exception, Record{Kind::Exception, {}, text, {}, false}, a);
}

} // namespace platform
