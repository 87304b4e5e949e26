#pragma once

#include "guirequests.h"

#include <QList>
#include <QPolygon>
#include <QPolygonF>
#include <QString>
#include <QVector>

// The one door between library functions on the script thread and the GUI.
// The requests of guirequests.h each emit one queued signal and return at once; the
// console operations read the console input queue and may wait, giving up when the
// abort flag is set.
class InterfaceGUI
{
public:
#define ORVELLE_PURE_OPERATION(group, request, parameters, arguments, values, method)             \
    virtual void group##request parameters = 0;
    ORVELLE_GUI_REQUESTS(ORVELLE_PURE_OPERATION, ORVELLE_NAME_FIRST)
#undef ORVELLE_PURE_OPERATION

    virtual bool ConsoleReadNumber(double *value) = 0;
    virtual bool ConsoleHasInput() = 0;
    virtual bool ConsoleReadLine(char *buffer, int size) = 0;
    virtual int ConsoleRead(char *buffer, int count) = 0;

protected:
    ~InterfaceGUI() = default;
};
