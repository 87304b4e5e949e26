#include "luathread.h"

#include <QMetaMethod>
#include <QMetaType>
#include <QtGlobal>

// Operations 0 to 53 of InterfaceGUI: each hands its signal to the GUI request queue,
// which emits it on the GUI thread, in order with all other requests, and holds the
// script while the GUI is too far behind (see GuiRequestQueue). The receivers live on
// the GUI thread, so the signals reach their slots directly there.

namespace {

QObject *ReceiverFor(const QByteArray &request, QObject *tableReceiver, QObject *gfxReceiver,
                     QObject *diaReceiver, QObject *vecGfxReceiver)
{
    if (request.startsWith("Table"))
        return tableReceiver;
    if (request.startsWith("Gfx"))
        return gfxReceiver;
    if (request.startsWith("Dia"))
        return diaReceiver;
    if (request.startsWith("VecGfx"))
        return vecGfxReceiver;
    return nullptr;
}

void RegisterSignalArgumentTypes()
{
    qRegisterMetaType<QVector<double>>("QVector<double>");
    qRegisterMetaType<QList<QString>>("QList<QString>");
    qRegisterMetaType<QPolygon>("QPolygon");
    qRegisterMetaType<QPolygonF>("QPolygonF");
}

} // namespace

// Joins each SignalX to the receiver's SlotX with the same parameters.
void LuaThread::ConnectGuiSignals(QObject *tableReceiver, QObject *gfxReceiver,
                                  QObject *diaReceiver, QObject *vecGfxReceiver)
{
    RegisterSignalArgumentTypes();
    static const QByteArray signalPrefix("Signal");
    const QMetaObject *meta = metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod signal = meta->method(i);
        if (signal.methodType() != QMetaMethod::Signal || !signal.name().startsWith(signalPrefix))
            continue;
        const QByteArray request = signal.methodSignature().mid(signalPrefix.size());
        QObject *receiver = ReceiverFor(request, tableReceiver, gfxReceiver, diaReceiver,
                                        vecGfxReceiver);
        if (receiver == nullptr)
            continue;
        const int slotIndex = receiver->metaObject()->indexOfSlot("Slot" + request);
        if (slotIndex < 0) {
            qWarning("LuaThread: %s has no slot Slot%s", receiver->metaObject()->className(),
                     request.constData());
            continue;
        }
        connect(this, signal, receiver, receiver->metaObject()->method(slotIndex));
    }
}

#define ORVELLE_EMISSION(group, request, parameters, arguments, values, method)                   \
    void LuaThread::group##request parameters                                                     \
    {                                                                                             \
        guiRequests.Post([=] { emit Signal##group##request arguments; },                          \
                         static_cast<std::size_t>(values));                                       \
    }
ORVELLE_GUI_REQUESTS(ORVELLE_EMISSION, ORVELLE_NAME_FIRST)
#undef ORVELLE_EMISSION
