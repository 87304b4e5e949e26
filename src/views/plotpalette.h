#pragma once

class QCustomPlot;

// Colours the plot's background, axes, grid, title and legend from its palette, now
// and at every change of it: a dark GUI style makes them dark, a light palette gives
// the plot's own colours.
void followPalette(QCustomPlot *plot);
