/*
 * Keeps the field's shown text next to the exact value, and treats the value as unchanged while
 * the field's text still equals that text.
 */
#include "alarms/kept_value_edit.h"

#include <QLineEdit>
#include <QSignalBlocker>

void TKeptValueEdit::Show(double exact, const QString& text) {
    edit_->setText(text);
    hasShown_ = true;
    exact_ = exact;
    // Reads the text back from the field, so Kept compares against what the field actually holds.
    shownText_ = edit_->text();
}

void TKeptValueEdit::Clear() {
    edit_->clear();
    hasShown_ = false;
}

void TKeptValueEdit::Retext(const QString& text) {
    // Read before the text changes, because afterwards the comparison would fail.
    const bool kept = Kept();
    {
        const QSignalBlocker quiet(edit_);
        edit_->setText(text);
    }
    if (kept) {
        shownText_ = edit_->text();
    }
}

bool TKeptValueEdit::Kept() const {
    return hasShown_ && edit_->text() == shownText_;
}
