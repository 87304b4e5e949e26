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

void LuaThread::TableClear()
{
    guiRequests.Post([=] { emit SignalTableClear(); });
}

void LuaThread::TableSetSize(int rows, int columns)
{
    guiRequests.Post([=] { emit SignalTableSetSize(rows, columns); });
}

void LuaThread::TableSetValue(int row, int column, const QString &value)
{
    guiRequests.Post([=] { emit SignalTableSetValue(row, column, value); });
}

void LuaThread::TableSetValuesInRow(int row, const QList<QString> &valueList)
{
    guiRequests.Post([=] { emit SignalTableSetValuesInRow(row, valueList); },
                     static_cast<std::size_t>(valueList.size()));
}

void LuaThread::TableSetValuesInColumn(int column, const QList<QString> &valueList)
{
    guiRequests.Post([=] { emit SignalTableSetValuesInColumn(column, valueList); },
                     static_cast<std::size_t>(valueList.size()));
}

void LuaThread::TableSaveCsv(const QString &fileName)
{
    guiRequests.Post([=] { emit SignalTableSaveCsv(fileName); });
}

void LuaThread::GfxClear()
{
    guiRequests.Post([=] { emit SignalGfxClear(); });
}

void LuaThread::GfxSetSize(int x, int y)
{
    guiRequests.Post([=] { emit SignalGfxSetSize(x, y); });
}

void LuaThread::GfxDrawPoint(int x, int y)
{
    guiRequests.Post([=] { emit SignalGfxDrawPoint(x, y); });
}

void LuaThread::GfxDrawLine(int x1, int y1, int x2, int y2)
{
    guiRequests.Post([=] { emit SignalGfxDrawLine(x1, y1, x2, y2); });
}

void LuaThread::GfxDrawCircle(int x, int y, int r)
{
    guiRequests.Post([=] { emit SignalGfxDrawCircle(x, y, r); });
}

void LuaThread::GfxDrawEllipse(int x, int y, int rx, int ry)
{
    guiRequests.Post([=] { emit SignalGfxDrawEllipse(x, y, rx, ry); });
}

void LuaThread::GfxDrawRect(int x, int y, int w, int h)
{
    guiRequests.Post([=] { emit SignalGfxDrawRect(x, y, w, h); });
}

void LuaThread::GfxDrawPolygon(const QPolygon &polygon)
{
    guiRequests.Post([=] { emit SignalGfxDrawPolygon(polygon); },
                     static_cast<std::size_t>(polygon.size()));
}

void LuaThread::GfxFillCircle(int x, int y, int r)
{
    guiRequests.Post([=] { emit SignalGfxFillCircle(x, y, r); });
}

void LuaThread::GfxFillEllipse(int x, int y, int rx, int ry)
{
    guiRequests.Post([=] { emit SignalGfxFillEllipse(x, y, rx, ry); });
}

void LuaThread::GfxFillRect(int x, int y, int w, int h)
{
    guiRequests.Post([=] { emit SignalGfxFillRect(x, y, w, h); });
}

void LuaThread::GfxFillPolygon(const QPolygon &polygon)
{
    guiRequests.Post([=] { emit SignalGfxFillPolygon(polygon); },
                     static_cast<std::size_t>(polygon.size()));
}

void LuaThread::GfxDrawText(int x, int y, const QString &text)
{
    guiRequests.Post([=] { emit SignalGfxDrawText(x, y, text); });
}

void LuaThread::GfxSetColor(int red, int green, int blue)
{
    guiRequests.Post([=] { emit SignalGfxSetColor(red, green, blue); });
}

void LuaThread::GfxSetColor(const QString &name)
{
    guiRequests.Post([=] { emit SignalGfxSetColor(name); });
}

void LuaThread::GfxSetFillColor(int red, int green, int blue)
{
    guiRequests.Post([=] { emit SignalGfxSetFillColor(red, green, blue); });
}

void LuaThread::GfxSetFillColor(const QString &name)
{
    guiRequests.Post([=] { emit SignalGfxSetFillColor(name); });
}

void LuaThread::GfxBeginUpdate()
{
    guiRequests.Post([=] { emit SignalGfxBeginUpdate(); });
}

void LuaThread::GfxEndUpdate()
{
    guiRequests.Post([=] { emit SignalGfxEndUpdate(); });
}

void LuaThread::GfxSaveImg(const QString &fileName)
{
    guiRequests.Post([=] { emit SignalGfxSaveImg(fileName); });
}

void LuaThread::DiaDiagramNew(const QString &diagramName)
{
    guiRequests.Post([=] { emit SignalDiaDiagramNew(diagramName); });
}

void LuaThread::DiaDiagramDelete(const QString &diagramName)
{
    guiRequests.Post([=] { emit SignalDiaDiagramDelete(diagramName); });
}

void LuaThread::DiaDiagramSaveImg(const QString &diagramName, const QString &fileName)
{
    guiRequests.Post([=] { emit SignalDiaDiagramSaveImg(diagramName, fileName); });
}

void LuaThread::DiaDiagramSaveCsv(const QString &diagramName, const QString &fileName)
{
    guiRequests.Post([=] { emit SignalDiaDiagramSaveCsv(diagramName, fileName); });
}

void LuaThread::DiaDiagramDeleteAll()
{
    guiRequests.Post([=] { emit SignalDiaDiagramDeleteAll(); });
}

void LuaThread::DiaCurveNew(const QString &diagramName, const QString &curveName, int yAxis)
{
    guiRequests.Post([=] { emit SignalDiaCurveNew(diagramName, curveName, yAxis); });
}

void LuaThread::DiaCurveDelete(const QString &diagramName, const QString &curveName)
{
    guiRequests.Post([=] { emit SignalDiaCurveDelete(diagramName, curveName); });
}

void LuaThread::DiaCurveDeleteAll(const QString &diagramName)
{
    guiRequests.Post([=] { emit SignalDiaCurveDeleteAll(diagramName); });
}

void LuaThread::DiaCurveClearData(const QString &diagramName, const QString &curveName)
{
    guiRequests.Post([=] { emit SignalDiaCurveClearData(diagramName, curveName); });
}

void LuaThread::DiaCurveSetData(const QString &diagramName, const QString &curveName, const QVector<double> &x, const QVector<double> &y)
{
    guiRequests.Post([=] { emit SignalDiaCurveSetData(diagramName, curveName, x, y); },
                     static_cast<std::size_t>(x.size() + y.size()));
}

void LuaThread::DiaCurveAppendData(const QString &diagramName, const QString &curveName, double x, double y)
{
    guiRequests.Post([=] { emit SignalDiaCurveAppendData(diagramName, curveName, x, y); });
}

void LuaThread::VecGfxClear()
{
    guiRequests.Post([=] { emit SignalVecGfxClear(); });
}

void LuaThread::VecGfxSetColor(int red, int green, int blue)
{
    guiRequests.Post([=] { emit SignalVecGfxSetColor(red, green, blue); });
}

void LuaThread::VecGfxSetColor(const QString &name)
{
    guiRequests.Post([=] { emit SignalVecGfxSetColor(name); });
}

void LuaThread::VecGfxSetFillColor(int red, int green, int blue)
{
    guiRequests.Post([=] { emit SignalVecGfxSetFillColor(red, green, blue); });
}

void LuaThread::VecGfxSetFillColor(const QString &name)
{
    guiRequests.Post([=] { emit SignalVecGfxSetFillColor(name); });
}

void LuaThread::VecGfxDrawLine(qreal x1, qreal y1, qreal x2, qreal y2)
{
    guiRequests.Post([=] { emit SignalVecGfxDrawLine(x1, y1, x2, y2); });
}

void LuaThread::VecGfxDrawCircle(qreal x, qreal y, qreal r)
{
    guiRequests.Post([=] { emit SignalVecGfxDrawCircle(x, y, r); });
}

void LuaThread::VecGfxDrawEllipse(qreal x, qreal y, qreal rx, qreal ry)
{
    guiRequests.Post([=] { emit SignalVecGfxDrawEllipse(x, y, rx, ry); });
}

void LuaThread::VecGfxDrawRect(qreal x, qreal y, qreal w, qreal h)
{
    guiRequests.Post([=] { emit SignalVecGfxDrawRect(x, y, w, h); });
}

void LuaThread::VecGfxDrawPolygon(const QPolygonF &polygon)
{
    guiRequests.Post([=] { emit SignalVecGfxDrawPolygon(polygon); },
                     static_cast<std::size_t>(polygon.size()));
}

void LuaThread::VecGfxFillCircle(qreal x, qreal y, qreal r)
{
    guiRequests.Post([=] { emit SignalVecGfxFillCircle(x, y, r); });
}

void LuaThread::VecGfxFillEllipse(qreal x, qreal y, qreal rx, qreal ry)
{
    guiRequests.Post([=] { emit SignalVecGfxFillEllipse(x, y, rx, ry); });
}

void LuaThread::VecGfxFillRect(qreal x, qreal y, qreal w, qreal h)
{
    guiRequests.Post([=] { emit SignalVecGfxFillRect(x, y, w, h); });
}

void LuaThread::VecGfxFillPolygon(const QPolygonF &polygon)
{
    guiRequests.Post([=] { emit SignalVecGfxFillPolygon(polygon); },
                     static_cast<std::size_t>(polygon.size()));
}

void LuaThread::VecGfxDrawText(qreal x, qreal y, const QString &text)
{
    guiRequests.Post([=] { emit SignalVecGfxDrawText(x, y, text); });
}

void LuaThread::VecGfxSaveImg(const QString &fileName, int width, int height)
{
    guiRequests.Post([=] { emit SignalVecGfxSaveImg(fileName, width, height); });
}

void LuaThread::VecGfxSaveSvg(const QString &fileName)
{
    guiRequests.Post([=] { emit SignalVecGfxSaveSvg(fileName); });
}
