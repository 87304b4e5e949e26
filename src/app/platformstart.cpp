#include "platformstart.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

// Names what chose the platform, so that the line says what went wrong.
QByteArray failureLine(const QByteArray &platform, const QByteArray &display)
{
    QByteArray reason;
    if (!platform.isEmpty())
        reason = "the platform \"" + platform + "\" named by QT_QPA_PLATFORM could not start";
    else if (!display.isEmpty())
        reason = "can not open the display \"" + display + "\"";
    else
        reason = "no display found";
    return "orvelle: " + reason + "; start it in a desktop session, or under a virtual display: xvfb-run -a orvelle\n";
}

QtMessageHandler passOn = nullptr;
QList<HeldMessage> held;

// The application object is being made: no other thread logs yet.
void holdOrFail(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        held.append({type, context.category, text});
        return;
    }
    const QByteArray line = failureLine(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    // Returning would abort; nothing built so far needs tearing down.
    std::_Exit(PlatformStart::NoDisplay);
}

} // namespace

PlatformStart::PlatformStart()
{
    held.clear();
    passOn = qInstallMessageHandler(holdOrFail);
}

PlatformStart::~PlatformStart()
{
    finish();
}

void PlatformStart::finish()
{
    if (passOn == nullptr)
        return;
    qInstallMessageHandler(passOn);
    for (const HeldMessage &message : qAsConst(held)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.isEmpty() ? nullptr : message.category.constData());
        passOn(message.type, context, message.text);
    }
    held.clear();
    passOn = nullptr;
}
