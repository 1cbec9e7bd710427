/*
 * Derives theme-aware colours from a palette by comparing relative luminance and mixing colours
 * channel by channel. TintedBase lowers the tint share step by step, and ReadableOnWindow moves a
 * tint towards the window text; each returns the first colour whose contrast reaches 4.5.
 * DarkPalette builds a fixed palette on its own.
 */
#include "frontend/palette_colours.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kReadableContrast = 4.5;

double Channel(double value) {
    value /= 255.0;
    // Linearises an 8-bit channel: 0 stays 0 and 255 becomes 1, and values up to about 10 of 255
    // are scaled linearly instead of raised to 2.4.
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    return 0.2126 * Channel(colour.red()) + 0.7152 * Channel(colour.green()) +
           0.0722 * Channel(colour.blue());
}

QColor Mix(const QColor& a, const QColor& b, double shareOfB) {
    const auto mix = [shareOfB](int x, int y) {
        // A share of 0 gives a and 1 gives b; 0.2 between 0 and 255 gives 51. Alpha is not mixed,
        // so the result is opaque.
        return static_cast<int>(std::lround(x + (y - x) * shareOfB));
    };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}
}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The 0.05 terms keep the ratio finite for black: black on white gives 1.05 / 0.05 = 21, and
    // equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor TintedBase(const QPalette& palette, const QColor& tint, double share) {
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // Less of the tint until the text reads well on it (a tint as light as the text of a
    // dark theme would otherwise wash the text out).
    for (double s = share; s > 0.0; s -= 0.05) {
        // From the default share 0.2 this tries about 0.2, 0.15, 0.1 and 0.05; a share of 0 or
        // less skips to the plain base.
        const QColor tinted = Mix(base, tint, s);
        if (ContrastRatio(tinted, text) >= kReadableContrast) {
            return tinted;
        }
    }
    // The untinted base is returned even if it too falls short of the threshold against the text.
    return base;
}

QColor ReadableOnWindow(const QPalette& palette, const QColor& tint) {
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    // Towards the window text's lightness: lighter on a dark theme, darker on a light one.
    for (double s = 0.0; s <= 1.0; s += 0.1) {
        // A share of 0 tries the tint unchanged first, then 0.1, 0.2 and on towards the window
        // text.
        const QColor candidate = Mix(tint, text, s);
        if (ContrastRatio(candidate, window) >= kReadableContrast) {
            return candidate;
        }
    }
    return text;
}

QPalette DarkPalette() {
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor text(230, 230, 230);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Link, QColor(90, 160, 240));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Light, QColor(80, 80, 80));
    palette.setColor(QPalette::Midlight, QColor(66, 66, 66));
    palette.setColor(QPalette::Mid, QColor(100, 100, 100));
    palette.setColor(QPalette::Dark, QColor(25, 25, 25));
    palette.setColor(QPalette::Shadow, Qt::black);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // Only these three roles get a separate disabled colour; the single-argument setColor
        // calls above set a role in all colour groups.
        palette.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    }
    return palette;
}
