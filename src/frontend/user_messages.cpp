#include "frontend/user_messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {
int ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& text,
            QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, owner);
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
    return ShowBox(owner, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void TMessageBoxes::Beep(TBeep) {
    QApplication::beep();
}
