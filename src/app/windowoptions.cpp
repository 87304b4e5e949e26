#include "windowoptions.h"

#include <QFile>
#include <QFileInfo>

const char *WindowOptions::Usage()
{
    return "usage: orvelle [FILE]\n";
}

WindowOptions WindowOptions::Parse(const QList<QByteArray> &arguments)
{
    WindowOptions options;
    for (const QByteArray &argument : arguments) {
        if (argument.startsWith('-')) {
            options.error = "unknown option " + argument;
            return options;
        }
        if (argument.isEmpty()) {
            options.error = "the file name is empty";
            return options;
        }
        if (!options.file.isEmpty()) {
            options.error = "only one script may be given";
            return options;
        }
        // Recent files and the stored last script must still name it when the
        // working directory has changed.
        options.file = QFileInfo(QFile::decodeName(argument)).absoluteFilePath();
    }
    return options;
}
