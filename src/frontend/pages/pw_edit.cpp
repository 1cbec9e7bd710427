#include "frontend/pages/pw_edit.h"

#include <QKeyEvent>

TPWEdit::TPWEdit(QWidget* parent) : QLineEdit(parent) {
    // The style's own mask character differs between platforms.
    setStyleSheet("lineedit-password-character: 42;");
    setEchoMode(QLineEdit::Password);
}

void TPWEdit::focusInEvent(QFocusEvent* event) {
    setEchoMode(QLineEdit::Password);
    QLineEdit::focusInEvent(event);
}

void TPWEdit::focusOutEvent(QFocusEvent* event) {
    setEchoMode(QLineEdit::Password);
    QLineEdit::focusOutEvent(event);
}

void TPWEdit::keyPressEvent(QKeyEvent* event) {
    // Only a key that enters text starts a new entry; moving or tabbing keeps the mask.
    const bool entersText = !event->text().isEmpty() && event->text().at(0).isPrint();
    if (entersText && Masked()) {
        const bool wholeTextSelected = hasSelectedText() && selectionLength() == text().length();
        if (text().isEmpty() || wholeTextSelected) {
            clear();
            setEchoMode(QLineEdit::Normal);
        }
    }
    QLineEdit::keyPressEvent(event);
}
