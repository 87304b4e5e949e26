#include "windowmain.h"

// Receivers of the scripts' table, diagram and vector graphic requests. The views
// that carry them out are not built yet; until then each request is accepted and
// dropped, as a request for a missing diagram or curve is.

void WindowMain::SlotTableClear()
{
}

void WindowMain::SlotTableSetSize(int, int)
{
}

void WindowMain::SlotTableSetValue(int, int, const QString &)
{
}

void WindowMain::SlotTableSetValuesInRow(int, const QList<QString> &)
{
}

void WindowMain::SlotTableSetValuesInColumn(int, const QList<QString> &)
{
}

void WindowMain::SlotTableSaveCsv(const QString &)
{
}

void WindowMain::SlotDiaDiagramNew(const QString &)
{
}

void WindowMain::SlotDiaDiagramDelete(const QString &)
{
}

void WindowMain::SlotDiaDiagramSaveImg(const QString &, const QString &)
{
}

void WindowMain::SlotDiaDiagramSaveCsv(const QString &, const QString &)
{
}

void WindowMain::SlotDiaDiagramDeleteAll()
{
}

void WindowMain::SlotDiaCurveNew(const QString &, const QString &, int)
{
}

void WindowMain::SlotDiaCurveDelete(const QString &, const QString &)
{
}

void WindowMain::SlotDiaCurveDeleteAll(const QString &)
{
}

void WindowMain::SlotDiaCurveClearData(const QString &, const QString &)
{
}

void WindowMain::SlotDiaCurveSetData(const QString &, const QString &, const QVector<double> &, const QVector<double> &)
{
}

void WindowMain::SlotDiaCurveAppendData(const QString &, const QString &, double, double)
{
}

void WindowMain::SlotVecGfxClear()
{
}

void WindowMain::SlotVecGfxSetColor(int, int, int)
{
}

void WindowMain::SlotVecGfxSetColor(const QString &)
{
}

void WindowMain::SlotVecGfxSetFillColor(int, int, int)
{
}

void WindowMain::SlotVecGfxSetFillColor(const QString &)
{
}

void WindowMain::SlotVecGfxDrawLine(qreal, qreal, qreal, qreal)
{
}

void WindowMain::SlotVecGfxDrawCircle(qreal, qreal, qreal)
{
}

void WindowMain::SlotVecGfxDrawEllipse(qreal, qreal, qreal, qreal)
{
}

void WindowMain::SlotVecGfxDrawRect(qreal, qreal, qreal, qreal)
{
}

void WindowMain::SlotVecGfxDrawPolygon(const QPolygonF &)
{
}

void WindowMain::SlotVecGfxFillCircle(qreal, qreal, qreal)
{
}

void WindowMain::SlotVecGfxFillEllipse(qreal, qreal, qreal, qreal)
{
}

void WindowMain::SlotVecGfxFillRect(qreal, qreal, qreal, qreal)
{
}

void WindowMain::SlotVecGfxFillPolygon(const QPolygonF &)
{
}

void WindowMain::SlotVecGfxDrawText(qreal, qreal, const QString &)
{
}

void WindowMain::SlotVecGfxSaveImg(const QString &, int, int)
{
}

void WindowMain::SlotVecGfxSaveSvg(const QString &)
{
}
