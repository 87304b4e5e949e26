/*
 * Forwards each script request for the table, the diagrams or the vector graphic to the object
 * that draws it, one slot per request. Arguments pass through unchanged and no slot adds checks of
 * its own, so names, indices and sizes mean whatever the receiving view makes of them. Saving to a
 * file goes through the window's helpers writeTableCsv, renderVectorImage and writeVectorSvg, not
 * through the views directly.
 */
#include "windowmain.h"

#include "diagramview.h"

// Receivers of the scripts' table, diagram and vector graphic requests; the views
// carry them out.

void WindowMain::SlotTableClear()
{
    table->clear();
}

void WindowMain::SlotTableSetSize(int rows, int columns)
{
    // The row and column counts go to the table unchanged.
    table->setSize(rows, columns);
}

void WindowMain::SlotTableSetValue(int row, int column, const QString &value)
{
    table->setValue(row, column, value);
}

void WindowMain::SlotTableSetValuesInRow(int row, const QList<QString> &valueList)
{
    // The values for one row are passed as a single list instead of one call per cell.
    table->setValuesInRow(row, valueList);
}

void WindowMain::SlotTableSetValuesInColumn(int column, const QList<QString> &valueList)
{
    table->setValuesInColumn(column, valueList);
}

void WindowMain::SlotTableSaveCsv(const QString &fileName)
{
    // CSV export of the table goes through the window's helper, not the table itself.
    writeTableCsv(fileName);
}

void WindowMain::SlotDiaDiagramNew(const QString &diagramName)
{
    // Diagrams are named; the diagram slots below find one by the same name.
    diagrams->newDiagram(diagramName);
}

void WindowMain::SlotDiaDiagramDelete(const QString &diagramName)
{
    diagrams->deleteDiagram(diagramName);
}

void WindowMain::SlotDiaDiagramSaveImg(const QString &diagramName, const QString &fileName)
{
    // diagramName selects the diagram and fileName is the target file.
    diagrams->saveImage(diagramName, fileName);
}

void WindowMain::SlotDiaDiagramSaveCsv(const QString &diagramName, const QString &fileName)
{
    diagrams->saveCsv(diagramName, fileName);
}

void WindowMain::SlotDiaDiagramDeleteAll()
{
    // Removes every diagram, not only a named one.
    diagrams->deleteAllDiagrams();
}

void WindowMain::SlotDiaCurveNew(const QString &diagramName, const QString &curveName, int yAxis)
{
    // The curve is made inside the named diagram; yAxis is passed on as given.
    diagrams->newCurve(diagramName, curveName, yAxis);
}

void WindowMain::SlotDiaCurveDelete(const QString &diagramName, const QString &curveName)
{
    diagrams->deleteCurve(diagramName, curveName);
}

void WindowMain::SlotDiaCurveDeleteAll(const QString &diagramName)
{
    diagrams->deleteAllCurves(diagramName);
}

void WindowMain::SlotDiaCurveClearData(const QString &diagramName, const QString &curveName)
{
    diagrams->clearData(diagramName, curveName);
}

void WindowMain::SlotDiaCurveSetData(const QString &diagramName, const QString &curveName,
                                     const QVector<double> &x, const QVector<double> &y)
{
    // Replaces the curve's data with the two vectors.
    diagrams->setData(diagramName, curveName, x, y);
}

void WindowMain::SlotDiaCurveAppendData(const QString &diagramName, const QString &curveName, double x, double y)
{
    // Adds a single point to the named curve.
    diagrams->appendData(diagramName, curveName, x, y);
}

void WindowMain::SlotVecGfxClear()
{
    vectorGraphic.clear();
}

void WindowMain::SlotVecGfxSetColor(int red, int green, int blue)
{
    // The colour is given by its red, green and blue parts; the overload below takes a colour
    // name.
    vectorGraphic.setColor(red, green, blue);
}

void WindowMain::SlotVecGfxSetColor(const QString &name)
{
    vectorGraphic.setColor(name);
}

void WindowMain::SlotVecGfxSetFillColor(int red, int green, int blue)
{
    // The fill colour, set by components or by name like the line colour.
    vectorGraphic.setFillColor(red, green, blue);
}

void WindowMain::SlotVecGfxSetFillColor(const QString &name)
{
    vectorGraphic.setFillColor(name);
}

void WindowMain::SlotVecGfxDrawLine(qreal x1, qreal y1, qreal x2, qreal y2)
{
    vectorGraphic.drawLine(x1, y1, x2, y2);
}

void WindowMain::SlotVecGfxDrawCircle(qreal x, qreal y, qreal r)
{
    vectorGraphic.drawCircle(x, y, r);
}

void WindowMain::SlotVecGfxDrawEllipse(qreal x, qreal y, qreal rx, qreal ry)
{
    vectorGraphic.drawEllipse(x, y, rx, ry);
}

void WindowMain::SlotVecGfxDrawRect(qreal x, qreal y, qreal w, qreal h)
{
    vectorGraphic.drawRect(x, y, w, h);
}

void WindowMain::SlotVecGfxDrawPolygon(const QPolygonF &polygon)
{
    // Outline only; SlotVecGfxFillPolygon draws a filled shape.
    vectorGraphic.drawPolygon(polygon);
}

void WindowMain::SlotVecGfxFillCircle(qreal x, qreal y, qreal r)
{
    vectorGraphic.fillCircle(x, y, r);
}

void WindowMain::SlotVecGfxFillEllipse(qreal x, qreal y, qreal rx, qreal ry)
{
    vectorGraphic.fillEllipse(x, y, rx, ry);
}

void WindowMain::SlotVecGfxFillRect(qreal x, qreal y, qreal w, qreal h)
{
    vectorGraphic.fillRect(x, y, w, h);
}

void WindowMain::SlotVecGfxFillPolygon(const QPolygonF &polygon)
{
    vectorGraphic.fillPolygon(polygon);
}

void WindowMain::SlotVecGfxDrawText(qreal x, qreal y, const QString &text)
{
    vectorGraphic.drawText(x, y, text);
}

void WindowMain::SlotVecGfxSaveImg(const QString &fileName, int width, int height)
{
    // Renders the vector graphic to a raster file of the given width and height.
    renderVectorImage(fileName, width, height);
}

void WindowMain::SlotVecGfxSaveSvg(const QString &fileName)
{
    // Writes the vector graphic to an SVG file.
    writeVectorSvg(fileName);
}
