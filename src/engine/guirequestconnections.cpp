/*
 * Connects the request signals of the class of `source` to same-named slots on one of four
 * receivers. Only methods declared by that class itself are scanned. The text after "Signal",
 * parameter list included, chooses the receiver by its prefix and names the slot as "Slot" plus
 * that text.
 */
#include "guirequestconnections.h"

#include <QByteArray>
#include <QList>
#include <QMetaMethod>
#include <QMetaType>
#include <QObject>
#include <QPolygon>
#include <QPolygonF>
#include <QString>
#include <QVector>
#include <QtGlobal>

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
    // Queued connections across threads need these argument types registered before any such
    // signal is delivered.
    qRegisterMetaType<QVector<double>>("QVector<double>");
    qRegisterMetaType<QList<QString>>("QList<QString>");
    qRegisterMetaType<QPolygon>("QPolygon");
    qRegisterMetaType<QPolygonF>("QPolygonF");
}

} // namespace

void ConnectGuiRequests(QObject *source, QObject *tableReceiver, QObject *gfxReceiver,
                        QObject *diaReceiver, QObject *vecGfxReceiver)
{
    RegisterSignalArgumentTypes();
    static const QByteArray signalPrefix("Signal");
    const QMetaObject *meta = source->metaObject();
    // Starting at methodOffset skips the signals of base classes.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod signal = meta->method(i);
        if (signal.methodType() != QMetaMethod::Signal || !signal.name().startsWith(signalPrefix))
            continue;
        // For example, "SignalGfxLine(int,int)" gives "GfxLine(int,int)", so the slot must be
        // "SlotGfxLine(int,int)" with exactly the same parameter types.
        const QByteArray request = signal.methodSignature().mid(signalPrefix.size());
        QObject *receiver = ReceiverFor(request, tableReceiver, gfxReceiver, diaReceiver,
                                        vecGfxReceiver);
        if (receiver == nullptr)
            continue;
        const int slotIndex = receiver->metaObject()->indexOfSlot("Slot" + request);
        if (slotIndex < 0) {
            qWarning("%s: %s has no slot Slot%s", meta->className(),
                     receiver->metaObject()->className(), request.constData());
            continue;
        }
        QObject::connect(source, signal, receiver, receiver->metaObject()->method(slotIndex));
    }
}
