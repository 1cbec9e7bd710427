#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Input to a window's controls as a user gives it: typing, picking list items, clicking.

template <class W>
W* Find(QWidget& window, const char* name) {
    W* control = window.findChild<W*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Replaces a field's text by typing.
inline void Type(QWidget& window, const char* name, const QString& text) {
    auto* edit = Find<QLineEdit>(window, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Picks a list's item as a click in the list does.
inline void Pick(QWidget& window, const char* name, int index) {
    auto* list = Find<QComboBox>(window, name);
    list->setCurrentIndex(index);
    emit list->activated(index);
}

inline void PickText(QWidget& window, const char* name, const QString& text) {
    auto* list = Find<QComboBox>(window, name);
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << name << " has no " << text.toStdString();
    Pick(window, name, index);
}

inline void SetChecked(QWidget& window, const char* name, bool checked) {
    auto* box = Find<QAbstractButton>(window, name);
    if (box->isChecked() != checked) {
        box->click();
    }
}

// Runs once the next modal dialog is up (an operation may run first): the action gets it,
// then it is closed with OK.
inline void WhenDialogOpens(std::function<void(QDialog&)> action) {
    auto* poll = new QTimer(QApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        action(*dialog);
        dialog->accept();
    });
    poll->start(10);
}
