/*
 * Recolours a chart's axes, grid, titles and legend from a palette. It only reaches elements that
 * exist when it runs, so call it after the layout and titles are built.
 */
#include "frontend/plot_palette.h"

#include <qcustomplot.h>
#include <QPalette>

void FollowPalette(QCustomPlot& plot, const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    const QColor grid = palette.color(QPalette::Mid);
    for (QCPAxis* axis : plot.axisRect()->axes()) {
        axis->setBasePen(QPen(text));
        axis->setTickPen(QPen(text));
        axis->setSubTickPen(QPen(text));
        axis->setTickLabelColor(text);
        axis->setLabelColor(text);
        // Pen width 0 draws a cosmetic one-pixel line at any zoom.
        axis->grid()->setPen(QPen(grid, 0, Qt::DotLine));
    }
    for (int i = 0; i < plot.plotLayout()->elementCount(); ++i) {
        if (auto* title = qobject_cast<QCPTextElement*>(plot.plotLayout()->elementAt(i))) {
            title->setTextColor(text);
        }
    }
    plot.legend->setTextColor(palette.color(QPalette::Text));
    plot.legend->setBrush(palette.color(QPalette::Base));
    plot.legend->setBorderPen(QPen(text));
}
