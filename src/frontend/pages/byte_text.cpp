/*
 * Converts sensor texts between single bytes (Latin-1) and QString, and limits a line edit to
 * characters that convert without loss.
 */
#include "frontend/pages/byte_text.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

QString ByteText(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ByteString(const QString& text) {
    return text.toLatin1().toStdString();
}

void AcceptSingleByteText(QLineEdit& edit) {
    // Allows 0x20–0x7E and 0xA0–0xFF only, so control characters and 0x80–0x9F are refused; the
    // validator is parented to the edit, which deletes it.
    static const QRegularExpression singleByte("[\\x{20}-\\x{7E}\\x{A0}-\\x{FF}]*");
    edit.setValidator(new QRegularExpressionValidator(singleByte, &edit));
}
