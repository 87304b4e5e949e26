#pragma once

#include "saveoutcome.h"
#include "userdialogs.h"

#include <qcustomplot.h>

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVector>

class QTabWidget;
class QWidget;

// The Diagram page's logic: a registry of named diagrams, one plot tab each, with
// named curves. Requests that name a missing diagram or curve do nothing.
//
// Data requests keep the axis ranges exactly as a full rescale after each request
// would leave them, but do it from bounds kept per curve, and their re-plots are
// queued so that a burst of requests costs one screen refresh per event-loop turn.
class DiagramView : public QObject
{
    Q_OBJECT

public:
    // The image size of a diagram saved without a size before any layout has placed
    // its plot.
    static constexpr QSize UnplacedImageSize{800, 600};

    // The context menu requests of every plot, and the menu's entries, go to
    // the slots of `menuReceiver` named like this class's slots (the window forwards
    // them back here); without one they come here directly.
    DiagramView(QTabWidget *tabs, const QList<QColor> &curveColors, QWidget *dialogParent,
                QObject *menuReceiver = nullptr);

    void newDiagram(const QString &diagramName);
    void deleteDiagram(const QString &diagramName);
    void deleteAllDiagrams();
    // At width x height, or at the size the plot shows when either is 0 or less.
    SaveOutcome saveImage(const QString &diagramName, const QString &fileName, int width, int height) const;
    SaveOutcome saveCsv(const QString &diagramName, const QString &fileName) const;
    SaveOutcome saveSvg(const QString &diagramName, const QString &fileName, int width, int height) const;
    void setAxisLabels(const QString &diagramName, const QString &xLabel, const QString &yLabel,
                       const QString &y2Label);
    // `axis` is one of diagramaxes::Names; ticks of a logarithmic axis are at powers of
    // ten. Either way the axes are fitted to the data again.
    void setLogScale(const QString &diagramName, const QString &axis, bool on);
    void newCurve(const QString &diagramName, const QString &curveName, int yAxis);
    void deleteCurve(const QString &diagramName, const QString &curveName);
    void deleteAllCurves(const QString &diagramName);
    void clearData(const QString &diagramName, const QString &curveName);
    void setData(const QString &diagramName, const QString &curveName, const QVector<double> &x,
                 const QVector<double> &y);
    void appendData(const QString &diagramName, const QString &curveName, double x, double y);

    QCustomPlot *plot(const QString &diagramName) const;
    QCPGraph *curve(const QString &diagramName, const QString &curveName) const;
    QCustomPlot *contextMenuPlot() const { return contextPlot; }

    void setFileChooser(FileChooser chooser) { chooseFile = std::move(chooser); }

    // PNG whatever the extension, at `size`, or at the plot's current size when that
    // is empty.
    static SaveOutcome savePlotImage(QCustomPlot *plot, const QString &fileName, QSize size = QSize());
    // SVG whatever the extension (curves as paths, text as text), its width and height
    // in pixels, at the size savePlotImage uses.
    static SaveOutcome savePlotSvg(QCustomPlot *plot, const QString &fileName, QSize size = QSize());
    // PDF when the name ends in .pdf, else SVG.
    static bool savePlotVectorImage(QCustomPlot *plot, const QString &fileName);
    // Header of curve names separated by double tabs, then x and y of each curve's
    // i-th point per line, empty fields where a curve has fewer points.
    static SaveOutcome writeCsv(const QString &fileName, QCustomPlot *plot);

public slots:
    // `pos` is in the coordinates of the plot that sent the request.
    void slotContextMenuRequest(QPoint pos);
    void slotZoomToFit();
    void slotDiagramSaveImage();
    void slotDiagramSaveCsv();
    void slotDiagramSaveVectorImage();

public:
    // Opens the context menu for the plot that asked; a requester that is not one
    // of the plots only clears the remembered plot.
    void showContextMenu(QObject *requester, QPoint pos);

private:
    // The smallest range that holds some numbers; none until the first.
    struct Extent
    {
        bool found = false;
        double lower = 0, upper = 0;
        void add(double number);
    };
    // The smallest ranges that hold a curve's points, as the plot's rescaling finds
    // them: keys and values of the points whose value is a number, in each sign
    // domain, indexed by QCP::SignDomain (a logarithmic axis fits only the positive,
    // or only the negative, ones).
    struct Bounds
    {
        Extent keys[3];
        Extent values[3];
        void add(double key, double value);
    };
    struct CurveEntry
    {
        QCPGraph *graph = nullptr;
        Bounds bounds;
    };
    struct DiagramEntry
    {
        QCustomPlot *plot = nullptr;
        int nextColor = 0;
        QMap<QString, CurveEntry> curves;
    };

    CurveEntry *findCurve(const QString &diagramName, const QString &curveName);
    void rescaleAxes(const DiagramEntry &entry);
    static void insertPoint(QCPGraphDataContainer &data, const QCPGraphData &point);

    QTabWidget *const tabs;
    const QList<QColor> &curveColors;
    QWidget *const dialogParent;
    QObject *const menuReceiver;
    QMap<QString, DiagramEntry> diagrams;
    QPointer<QCustomPlot> contextPlot;
    FileChooser chooseFile = runFileDialog;
};
