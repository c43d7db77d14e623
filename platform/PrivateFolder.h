#pragma once
#include <QString>

namespace platform
{

// A folder under the user's temporary folder that only this user can enter (mode 0700), for files the
// program hands to other programs (documents opened in the browser). A folder of that name that is not
// the user's own, is a link or is open to others is never used: a fresh one with a unique name is made
// instead. Empty, with the reason in error, when no such folder can be made.
QString PrivateTempFolder(QString* error = nullptr);

} // namespace platform
