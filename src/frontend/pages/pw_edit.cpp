#include "frontend/pages/pw_edit.h"

#include <QKeyEvent>

TPWEdit::TPWEdit(QWidget* parent) : QLineEdit(parent) {
    // The style's own mask character differs between platforms.
    setStyleSheet("lineedit-password-character: 42;");
    SetMasked(true);
}

void TPWEdit::SetMasked(bool masked) {
    setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    // The echo mode resets these; also while an entry is shown no input method may learn,
    // suggest or change it.
    setInputMethodHints(inputMethodHints() | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                        Qt::ImhNoAutoUppercase);
}

void TPWEdit::focusInEvent(QFocusEvent* event) {
    SetMasked(true);
    QLineEdit::focusInEvent(event);
}

void TPWEdit::focusOutEvent(QFocusEvent* event) {
    SetMasked(true);
    QLineEdit::focusOutEvent(event);
}

void TPWEdit::keyPressEvent(QKeyEvent* event) {
    // Only a key that enters text starts a new entry; moving or tabbing keeps the mask.
    const bool entersText = !event->text().isEmpty() && event->text().at(0).isPrint();
    if (entersText && Masked()) {
        const bool wholeTextSelected = hasSelectedText() && selectionLength() == text().length();
        if (text().isEmpty() || wholeTextSelected) {
            clear();
            SetMasked(false);
        }
    }
    QLineEdit::keyPressEvent(event);
}
