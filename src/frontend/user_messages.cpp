/*
 * Shows modal Qt message boxes titled with the application display name and maps the clicked
 * button to a plain answer.
 */
#include "frontend/user_messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
int ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& text,
            QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, owner);
    // exec blocks until the box closes and returns the chosen standard button.
    return box.exec();
}
}  // namespace

void TMessageBoxes::Error(QWidget* owner, const QString& text) {
    ShowBox(owner, QMessageBox::Critical, text, QMessageBox::Ok);
}

void TMessageBoxes::Warning(QWidget* owner, const QString& text) {
    ShowBox(owner, QMessageBox::Warning, text, QMessageBox::Ok);
}

void TMessageBoxes::Information(QWidget* owner, const QString& text) {
    ShowBox(owner, QMessageBox::Information, text, QMessageBox::Ok);
}

bool TMessageBoxes::Question(QWidget* owner, const QString& text) {
    // Any result other than Yes, including a box closed without a click, counts as No.
    return ShowBox(owner, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

TUnsavedAnswer TMessageBoxes::AskUnsaved(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
                    QMessageBox::NoButton, owner);
    QPushButton* write = box.addButton("&Write", QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QMessageBox::Discard);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Cancel is both the default and the escape button, so Enter or Escape keeps the window open
    // instead of writing or discarding.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == write) {
        return TUnsavedAnswer::Write;
    }
    // A box closed without a recorded click also ends up as Cancel.
    return box.clickedButton() == discard ? TUnsavedAnswer::Discard : TUnsavedAnswer::Cancel;
}

void TMessageBoxes::Beep(TBeep) {
    QApplication::beep();
}
