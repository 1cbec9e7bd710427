#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

// Widgets the toolkit builds inside others (tab scrollers, the line edit of a list) are
// named through their owners.
inline bool IsOwnControl(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    if (widget->objectName().startsWith("qt_") || qobject_cast<const QTabBar*>(parent) ||
        qobject_cast<const QComboBox*>(parent)) {
        return false;
    }
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTabWidget*>(widget) ||
           qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QProgressBar*>(widget);
}

// The name an assistive tool reports for the widget.
inline QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The text of the label that an assistive tool reports for the control.
inline QString LabelledBy(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    for (const auto& [other, relation] : accessible->relations(QAccessible::Label)) {
        return other->text(QAccessible::Name);
    }
    return {};
}

// The object names of the controls under root that have no accessible name; empty when
// every control can be found by a screen reader.
inline QStringList UnnamedControls(const QWidget& root) {
    QStringList unnamed;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (IsOwnControl(widget) && AccessibleName(widget).trimmed().isEmpty()) {
            unnamed << widget->objectName();
        }
    }
    return unnamed;
}
