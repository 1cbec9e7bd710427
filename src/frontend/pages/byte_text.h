#pragma once

#include <QString>
#include <string>

class QLineEdit;

// The sensor keeps its texts as single bytes (Latin-1); the pages' edits hold them as such.
QString ByteText(const std::string& text);
std::string ByteString(const QString& text);
// The edit accepts only printable characters that have a single-byte form, so that no
// character is lost on its way to the sensor.
void AcceptSingleByteText(QLineEdit& edit);
