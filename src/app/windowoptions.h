#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The command line of orvelle, once the toolkit has taken its own options out of it
// (-style, -platform, ...); --help is answered before the toolkit starts.
struct WindowOptions
{
    QString file; // absolute; empty: the last script of the previous run
    QByteArray error; // set when the command line is not understood

    static WindowOptions Parse(const QList<QByteArray> &arguments);
    static const char *Usage();
};
