#include "luathread.h"

#include <QMetaMethod>
#include <QMetaType>
#include <QtGlobal>

// Operations 0 to 53 of InterfaceGUI: each emits its signal and returns at once. The
// receivers live on the GUI thread, so every call is queued and delivered in order.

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
    emit SignalTableClear();
}

void LuaThread::TableSetSize(int rows, int columns)
{
    emit SignalTableSetSize(rows, columns);
}

void LuaThread::TableSetValue(int row, int column, const QString &value)
{
    emit SignalTableSetValue(row, column, value);
}

void LuaThread::TableSetValuesInRow(int row, const QList<QString> &valueList)
{
    emit SignalTableSetValuesInRow(row, valueList);
}

void LuaThread::TableSetValuesInColumn(int column, const QList<QString> &valueList)
{
    emit SignalTableSetValuesInColumn(column, valueList);
}

void LuaThread::TableSaveCsv(const QString &fileName)
{
    emit SignalTableSaveCsv(fileName);
}

void LuaThread::GfxClear()
{
    emit SignalGfxClear();
}

void LuaThread::GfxSetSize(int x, int y)
{
    emit SignalGfxSetSize(x, y);
}

void LuaThread::GfxDrawPoint(int x, int y)
{
    emit SignalGfxDrawPoint(x, y);
}

void LuaThread::GfxDrawLine(int x1, int y1, int x2, int y2)
{
    emit SignalGfxDrawLine(x1, y1, x2, y2);
}

void LuaThread::GfxDrawCircle(int x, int y, int r)
{
    emit SignalGfxDrawCircle(x, y, r);
}

void LuaThread::GfxDrawEllipse(int x, int y, int rx, int ry)
{
    emit SignalGfxDrawEllipse(x, y, rx, ry);
}

void LuaThread::GfxDrawRect(int x, int y, int w, int h)
{
    emit SignalGfxDrawRect(x, y, w, h);
}

void LuaThread::GfxDrawPolygon(const QPolygon &polygon)
{
    emit SignalGfxDrawPolygon(polygon);
}

void LuaThread::GfxFillCircle(int x, int y, int r)
{
    emit SignalGfxFillCircle(x, y, r);
}

void LuaThread::GfxFillEllipse(int x, int y, int rx, int ry)
{
    emit SignalGfxFillEllipse(x, y, rx, ry);
}

void LuaThread::GfxFillRect(int x, int y, int w, int h)
{
    emit SignalGfxFillRect(x, y, w, h);
}

void LuaThread::GfxFillPolygon(const QPolygon &polygon)
{
    emit SignalGfxFillPolygon(polygon);
}

void LuaThread::GfxDrawText(int x, int y, const QString &text)
{
    emit SignalGfxDrawText(x, y, text);
}

void LuaThread::GfxSetColor(int red, int green, int blue)
{
    emit SignalGfxSetColor(red, green, blue);
}

void LuaThread::GfxSetColor(const QString &name)
{
    emit SignalGfxSetColor(name);
}

void LuaThread::GfxSetFillColor(int red, int green, int blue)
{
    emit SignalGfxSetFillColor(red, green, blue);
}

void LuaThread::GfxSetFillColor(const QString &name)
{
    emit SignalGfxSetFillColor(name);
}

void LuaThread::GfxBeginUpdate()
{
    emit SignalGfxBeginUpdate();
}

void LuaThread::GfxEndUpdate()
{
    emit SignalGfxEndUpdate();
}

void LuaThread::GfxSaveImg(const QString &fileName)
{
    emit SignalGfxSaveImg(fileName);
}

void LuaThread::DiaDiagramNew(const QString &diagramName)
{
    emit SignalDiaDiagramNew(diagramName);
}

void LuaThread::DiaDiagramDelete(const QString &diagramName)
{
    emit SignalDiaDiagramDelete(diagramName);
}

void LuaThread::DiaDiagramSaveImg(const QString &diagramName, const QString &fileName)
{
    emit SignalDiaDiagramSaveImg(diagramName, fileName);
}

void LuaThread::DiaDiagramSaveCsv(const QString &diagramName, const QString &fileName)
{
    emit SignalDiaDiagramSaveCsv(diagramName, fileName);
}

void LuaThread::DiaDiagramDeleteAll()
{
    emit SignalDiaDiagramDeleteAll();
}

void LuaThread::DiaCurveNew(const QString &diagramName, const QString &curveName, int yAxis)
{
    emit SignalDiaCurveNew(diagramName, curveName, yAxis);
}

void LuaThread::DiaCurveDelete(const QString &diagramName, const QString &curveName)
{
    emit SignalDiaCurveDelete(diagramName, curveName);
}

void LuaThread::DiaCurveDeleteAll(const QString &diagramName)
{
    emit SignalDiaCurveDeleteAll(diagramName);
}

void LuaThread::DiaCurveClearData(const QString &diagramName, const QString &curveName)
{
    emit SignalDiaCurveClearData(diagramName, curveName);
}

void LuaThread::DiaCurveSetData(const QString &diagramName, const QString &curveName, const QVector<double> &x, const QVector<double> &y)
{
    emit SignalDiaCurveSetData(diagramName, curveName, x, y);
}

void LuaThread::DiaCurveAppendData(const QString &diagramName, const QString &curveName, double x, double y)
{
    emit SignalDiaCurveAppendData(diagramName, curveName, x, y);
}

void LuaThread::VecGfxClear()
{
    emit SignalVecGfxClear();
}

void LuaThread::VecGfxSetColor(int red, int green, int blue)
{
    emit SignalVecGfxSetColor(red, green, blue);
}

void LuaThread::VecGfxSetColor(const QString &name)
{
    emit SignalVecGfxSetColor(name);
}

void LuaThread::VecGfxSetFillColor(int red, int green, int blue)
{
    emit SignalVecGfxSetFillColor(red, green, blue);
}

void LuaThread::VecGfxSetFillColor(const QString &name)
{
    emit SignalVecGfxSetFillColor(name);
}

void LuaThread::VecGfxDrawLine(qreal x1, qreal y1, qreal x2, qreal y2)
{
    emit SignalVecGfxDrawLine(x1, y1, x2, y2);
}

void LuaThread::VecGfxDrawCircle(qreal x, qreal y, qreal r)
{
    emit SignalVecGfxDrawCircle(x, y, r);
}

void LuaThread::VecGfxDrawEllipse(qreal x, qreal y, qreal rx, qreal ry)
{
    emit SignalVecGfxDrawEllipse(x, y, rx, ry);
}

void LuaThread::VecGfxDrawRect(qreal x, qreal y, qreal w, qreal h)
{
    emit SignalVecGfxDrawRect(x, y, w, h);
}

void LuaThread::VecGfxDrawPolygon(const QPolygonF &polygon)
{
    emit SignalVecGfxDrawPolygon(polygon);
}

void LuaThread::VecGfxFillCircle(qreal x, qreal y, qreal r)
{
    emit SignalVecGfxFillCircle(x, y, r);
}

void LuaThread::VecGfxFillEllipse(qreal x, qreal y, qreal rx, qreal ry)
{
    emit SignalVecGfxFillEllipse(x, y, rx, ry);
}

void LuaThread::VecGfxFillRect(qreal x, qreal y, qreal w, qreal h)
{
    emit SignalVecGfxFillRect(x, y, w, h);
}

void LuaThread::VecGfxFillPolygon(const QPolygonF &polygon)
{
    emit SignalVecGfxFillPolygon(polygon);
}

void LuaThread::VecGfxDrawText(qreal x, qreal y, const QString &text)
{
    emit SignalVecGfxDrawText(x, y, text);
}

void LuaThread::VecGfxSaveImg(const QString &fileName, int width, int height)
{
    emit SignalVecGfxSaveImg(fileName, width, height);
}

void LuaThread::VecGfxSaveSvg(const QString &fileName)
{
    emit SignalVecGfxSaveSvg(fileName);
}
