#pragma once

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <ostream>

#include "frontend/palette_colours.h"

// The application's palette for the length of a test, put back afterwards.
class ScopedAppPalette {
  public:
    explicit ScopedAppPalette(const QPalette& palette) : previous_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~ScopedAppPalette() { QApplication::setPalette(previous_); }

  private:
    QPalette previous_;
};

// The colours a widget shows as its window draws it: the colour most of its pixels have is
// its background, and its text is the colour (on a few pixels at least) that differs most from
// that.
struct TDrawnColours {
    QColor Background;
    QColor Text;
    double Contrast() const { return ContrastRatio(Background, Text); }
};

inline TDrawnColours DrawnColours(QWidget& widget) {
    QWidget* top = widget.window();
    const QImage shot = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shot.devicePixelRatio();
    const QRect area(widget.mapTo(top, QPoint(0, 0)) * ratio, widget.size() * ratio);
    QHash<QRgb, int> counts;
    for (int y = std::max(0, area.top()); y <= area.bottom() && y < shot.height(); ++y) {
        for (int x = std::max(0, area.left()); x <= area.right() && x < shot.width(); ++x) {
            ++counts[shot.pixel(x, y)];
        }
    }
    TDrawnColours drawn;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            drawn.Background = QColor(it.key());
        }
    }
    drawn.Text = drawn.Background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() >= 3 && ContrastRatio(QColor(it.key()), drawn.Background) >
                                   ContrastRatio(drawn.Text, drawn.Background)) {
            drawn.Text = QColor(it.key());
        }
    }
    return drawn;
}

inline void PrintTo(const TDrawnColours& drawn, std::ostream* out) {
    *out << "text " << drawn.Text.name().toStdString() << " on "
         << drawn.Background.name().toStdString() << " (contrast " << drawn.Contrast() << ")";
}

// Readable, as for normal text.
inline constexpr double kReadableContrast = 4.5;
