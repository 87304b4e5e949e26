#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

class QCustomPlot;
class QEvent;
class QLabel;

// What the mouse does on a diagram beside the plot's own dragging and wheel zoom:
// Ctrl+drag zooms to the rectangle dragged, and a readout in the plot's top-left
// corner shows the axis coordinates of the pointer while it is over the axes. The
// readout is a child widget, not part of the plot's drawing, so a saved image never
// shows it.
class PlotMouse : public QObject
{
    Q_OBJECT

public:
    // The plot owns what this makes. GUI thread only.
    static void attach(QCustomPlot *plot);

    // The readout's text for a position in the plot: "x: 2.5  y: 40", with "y2: ..."
    // while the right axis shows; empty outside the axes.
    static QString coordinatesAt(const QCustomPlot *plot, QPoint position);

    static constexpr const char *ReadoutName = "coordinateReadout";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PlotMouse(QCustomPlot *plot);
    void showCoordinates();

    QCustomPlot *const plot;
    QLabel *const readout;
    std::optional<QPoint> pointer; // while the pointer is over the plot
};
