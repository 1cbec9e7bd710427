/*
 * Finds a value widget's caption as the label on the page whose buddy it is, and switches that
 * caption along with the value.
 */
#include "frontend/pages/value_rows.h"

#include <QLabel>

QLabel* CaptionOf(const QWidget& page, const QWidget& value) {
    for (QLabel* label : page.findChildren<QLabel*>()) {
        if (label->buddy() == &value) {
            return label;
        }
    }
    // Without a buddy label, the row helpers change only the value itself.
    return nullptr;
}

void SetValueRowEnabled(const QWidget& page, QWidget& value, bool enabled) {
    value.setEnabled(enabled);
    if (QLabel* caption = CaptionOf(page, value)) {
        caption->setEnabled(enabled);
    }
}

void SetValueRowVisible(const QWidget& page, QWidget& value, bool visible) {
    value.setVisible(visible);
    if (QLabel* caption = CaptionOf(page, value)) {
        caption->setVisible(visible);
    }
}
