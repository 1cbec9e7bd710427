/*
 * Connects every combo box, free-standing line edit and checkable button on a page to one
 * callback. It uses only user-driven signals, so values set from code are never reported as edits.
 */
#include "frontend/pages/user_edits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

void WatchUserEdits(QWidget* page, const std::function<void()>& onEdit) {
    for (QComboBox* box : page->findChildren<QComboBox*>()) {
        QObject::connect(box, &QComboBox::activated, page, onEdit);
    }
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        // A list's own line edit reports through its list.
        if (qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr) {
            QObject::connect(edit, &QLineEdit::textEdited, page, onEdit);
        }
    }
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        // Only checkable buttons hold a value. The clicked signal comes from user clicks, not from
        // setChecked.
        if (button->isCheckable()) {
            QObject::connect(button, &QAbstractButton::clicked, page, onEdit);
        }
    }
}

void SetCaption(QAbstractButton* control, const QString& caption) {
    control->setText(caption);
    control->setAccessibleName(caption);
}
