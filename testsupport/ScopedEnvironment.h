#pragma once
#include <QByteArray>
#include <QtGlobal>

namespace testsupport
{

// An environment variable set for the lifetime of the object; afterwards it holds what it held before,
// or is unset again when it was not set.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : name_(name), saved_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (saved_.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, saved_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    QByteArray saved_;
};

} // namespace testsupport
