/*
 * Locale-following edit numbers; a negative decimal count is clamped to zero.
 */
#include "alarms/alarm_numbers.h"

#include <QLocale>

#include "storage/ini_file.h"

QString FormatEditNumber(double value, int decimals) {
    return NumberLocale(QLocale()).toString(value, 'f', decimals < 0 ? 0 : decimals);
}

bool ParseEditNumber(const QString& text, double& value) {
    return ParseLocaleNumber(NumberLocale(QLocale()), text.trimmed().toStdString(), value);
}
