#include "plotmouse.h"

#include <qcustomplot.h>

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>

namespace {

// The readout sits in the title row, left of a centred title.
const QPoint ReadoutCorner(6, 4);

// Enough significant digits to tell the values of neighbouring pixels apart, and no
// more, so that the readout does not flicker with digits the pointer cannot reach.
QString coordinateText(const QCPAxis *axis, double value)
{
    const QCPRange range = axis->range();
    const double pixels = qMax(1, axis->orientation() == Qt::Horizontal ? axis->axisRect()->width()
                                                                        : axis->axisRect()->height());
    const double perPixel = axis->scaleType() == QCPAxis::stLogarithmic
        ? std::abs(value * std::log(range.upper / range.lower)) / pixels
        : range.size() / pixels;
    if (value == 0 || !(perPixel > 0))
        return QString::number(value, 'g', 6);
    const int digits = int(std::floor(std::log10(std::abs(value))) - std::floor(std::log10(perPixel))) + 1;
    return QString::number(value, 'g', qBound(1, digits, 15));
}

} // namespace

void PlotMouse::attach(QCustomPlot *plot)
{
    new PlotMouse(plot);
}

PlotMouse::PlotMouse(QCustomPlot *parentPlot)
    : QObject(parentPlot)
    , plot(parentPlot)
    , readout(new QLabel(parentPlot))
{
    readout->setObjectName(QLatin1String(ReadoutName));
    readout->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette colours = readout->palette();
    colours.setColor(QPalette::WindowText, plot->xAxis->tickLabelColor());
    readout->setPalette(colours);
    readout->move(ReadoutCorner);
    readout->hide();
    plot->setMouseTracking(true);
    plot->installEventFilter(this);
    plot->selectionRect()->setBrush(QColor(0, 0, 255, 30));
    // Data, a wheel turn or a drag move the axes under a pointer that stands still.
    connect(plot, &QCustomPlot::afterReplot, this, &PlotMouse::showCoordinates);
}

QString PlotMouse::coordinatesAt(const QCustomPlot *plot, QPoint position)
{
    QCPAxisRect *axes = plot->axisRect();
    if (!axes->rect().contains(position))
        return QString();
    QString text = QStringLiteral("x: ") + coordinateText(plot->xAxis, plot->xAxis->pixelToCoord(position.x()))
        + QStringLiteral("  y: ") + coordinateText(plot->yAxis, plot->yAxis->pixelToCoord(position.y()));
    if (plot->yAxis2->visible())
        text += QStringLiteral("  y2: ") + coordinateText(plot->yAxis2, plot->yAxis2->pixelToCoord(position.y()));
    return text;
}

bool PlotMouse::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != plot)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Decided before the plot sees the press: with a selection rectangle on, the
        // plot zooms to it instead of dragging.
        plot->setSelectionRectMode(static_cast<QMouseEvent *>(event)->modifiers() & Qt::ControlModifier
                                       ? QCP::srmZoom
                                       : QCP::srmNone);
        break;
    case QEvent::MouseMove:
        pointer = static_cast<QMouseEvent *>(event)->pos();
        showCoordinates();
        break;
    case QEvent::Leave:
        pointer.reset();
        showCoordinates();
        break;
    default:
        break;
    }
    return false;
}

void PlotMouse::showCoordinates()
{
    const QString text = pointer ? coordinatesAt(plot, *pointer) : QString();
    if (text == readout->text())
        return;
    readout->setText(text);
    readout->adjustSize();
    readout->setVisible(!text.isEmpty());
}
