// What an assistive tool reports for the controls of a window or a page: every control is
// named by its caption, or by a label set as its buddy.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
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
    // A table's corner button is named through the table.
    if (widget->objectName().startsWith("qt_") || qobject_cast<const QTabBar*>(parent) ||
        qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractItemView*>(parent)) {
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

// The label whose buddy the control is, if any.
inline const QLabel* BuddyLabel(const QWidget& page, const QWidget* control) {
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->buddy() == control) {
            return label;
        }
    }
    return nullptr;
}

// Checks that every control of the page is named by its own accessible name, its buddy
// label, its caption or its title; returns how many it checked.
inline int ExpectEveryControlNamed(const QWidget& page) {
    int checked = 0;
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        if (!IsOwnControl(widget)) {
            continue;
        }
        ++checked;
        SCOPED_TRACE(widget->objectName().toStdString());
        const QString name = AccessibleName(widget);
        EXPECT_FALSE(name.trimmed().isEmpty());
        if (!widget->accessibleName().isEmpty()) {
            EXPECT_EQ(name, widget->accessibleName());  // a deliberate, fuller name
        } else if (const QLabel* label = BuddyLabel(page, widget)) {
            if (qobject_cast<QComboBox*>(widget)) {
                // A list's name is its item here; its label comes as its relation.
                EXPECT_EQ(LabelledBy(widget), label->text());
            } else {
                EXPECT_EQ(name, label->text());
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(name, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            EXPECT_EQ(name, group->title().trimmed());
        } else {
            ADD_FAILURE() << "neither a caption nor a label";
        }
    }
    return checked;
}
