/*
 * Sorts the arguments in one pass into a data file and a run of switch text, then looks for each
 * switch in that text.
 */
#include "nrv/CommandLine.h"

#include <QFileInfo>

namespace nrv
{

CommandLine ParseCommandLine(const QStringList& args)
{
    CommandLine cl;
    QString joined;
    for (const QString& arg : args) {
        const QFileInfo info(arg);
        if (!arg.isEmpty() && info.exists()) {
            // A folder or a further file is dropped without becoming switch text.
            if (cl.file.isEmpty() && !info.isDir())
                cl.file = arg;
            continue;
        }
        joined += arg;
    }
    cl.serviceMode = joined.contains(QLatin1String("/Jgoblin"));
    cl.extendedPage = joined.contains(QLatin1String("/ext"));
    cl.fileButton = joined.contains(QLatin1String("/d"));
    cl.skipVersionCheck = joined.contains(QLatin1String("/try"));
    cl.altSkin = joined.contains(QLatin1String("/alt"));
    return cl;
}

} // namespace nrv
