#pragma once

class QCustomPlot;
class QPalette;

// A chart's axes, ticks, labels, grid, titles and legend in the palette's text colours (the
// chart library draws them black by default, which a dark theme's background swallows).
void FollowPalette(QCustomPlot& plot, const QPalette& palette);
