#pragma once

#include <QString>

// Numbers in the alarm edits follow the user's locale, without group separators so that
// "1.000" in a decimal-comma locale is not read as a thousand.
QString FormatEditNumber(double value, int decimals);
// False for text that is no number (empty text included).
bool ParseEditNumber(const QString& text, double& value);
