#pragma once

#include <QColor>
#include <QPalette>

// Colours that mark something on a page (a panel, a value, a failure) are derived from the
// palette rather than fixed, so that they stay readable under light and dark themes alike.

// The WCAG contrast ratio of two colours (1 to 21); 4.5 reads well for normal text.
double ContrastRatio(const QColor& a, const QColor& b);

// The palette's base colour with a little of the tint mixed in: a light tint on a light
// theme, a dark one on a dark theme. Text in the palette's text colour stays readable on it.
QColor TintedBase(const QPalette& palette, const QColor& tint, double share = 0.2);

// The tint (red for a failure, green for a good value) for text on the palette's window
// colour, lightened or darkened until it reads well there.
QColor ReadableOnWindow(const QPalette& palette, const QColor& tint);

// A dark palette as desktops' dark themes give one (light text on dark grey), for pictures
// and tests of the windows under a dark theme.
QPalette DarkPalette();
