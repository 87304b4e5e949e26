#include "plotpalette.h"

#include <qcustomplot.h>

#include <QEvent>
#include <QPalette>

namespace {

// The plot's own greys on white, as fractions of the way from the background to the text.
constexpr double GridShade = 55.0 / 255;
constexpr double SubGridShade = 35.0 / 255;

QColor shade(const QColor &background, const QColor &text, double fraction)
{
    const auto mix = [fraction](int from, int to) { return qRound(from + (to - from) * fraction); };
    return QColor(mix(background.red(), text.red()), mix(background.green(), text.green()),
                  mix(background.blue(), text.blue()));
}

// Background, axes, grid, title and legend in the colours of the plot's palette, which
// the GUI style may make dark; a light palette gives the plot's own colours.
void applyPaletteColours(QCustomPlot *plot)
{
    const QColor background = plot->palette().color(QPalette::Base);
    const QColor text = plot->palette().color(QPalette::Text);
    plot->setBackground(background);
    for (QCPAxis *axis : plot->axisRect()->axes()) {
        axis->setBasePen(QPen(text, 0, Qt::SolidLine, Qt::SquareCap));
        axis->setTickPen(QPen(text, 0, Qt::SolidLine, Qt::SquareCap));
        axis->setSubTickPen(QPen(text, 0, Qt::SolidLine, Qt::SquareCap));
        axis->setTickLabelColor(text);
        axis->setLabelColor(text);
        axis->grid()->setPen(QPen(shade(background, text, GridShade), 0, Qt::DotLine));
        axis->grid()->setSubGridPen(QPen(shade(background, text, SubGridShade), 0, Qt::DotLine));
        axis->grid()->setZeroLinePen(QPen(shade(background, text, GridShade), 0, Qt::SolidLine));
    }
    for (QCPLayoutElement *element : plot->plotLayout()->elements(true)) {
        if (auto *title = qobject_cast<QCPTextElement *>(element))
            title->setTextColor(text);
    }
    plot->legend->setBrush(background);
    plot->legend->setBorderPen(QPen(text));
    plot->legend->setTextColor(text);
    plot->replot(QCustomPlot::rpQueuedReplot);
}

// Colours its plot now and at every change of the plot's palette.
class PlotPalette : public QObject
{
public:
    explicit PlotPalette(QCustomPlot *plot) : QObject(plot)
    {
        applyPaletteColours(plot);
        plot->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            applyPaletteColours(static_cast<QCustomPlot *>(watched));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void followPalette(QCustomPlot *plot)
{
    new PlotPalette(plot);
}
