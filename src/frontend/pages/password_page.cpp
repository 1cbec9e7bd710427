#include "frontend/pages/password_page.h"

#include "frontend/pages/byte_text.h"
#include "ui_password_page.h"

TPasswordPage::TPasswordPage(QWidget* parent)
    : TSetupPage(parent), ui_(std::make_unique<Ui::TPasswordPage>()) {
    ui_->setupUi(this);
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{
             ui_->edCurrentPassword, ui_->edNewPassword, ui_->edNewPasswordAgain}) {
        AcceptSingleByteText(*edit);
        connect(edit, &QLineEdit::textEdited, this, &TSetupPage::Modified);
    }
    // Every click starts the new password afresh.
    connect(ui_->cbChangePassword, &QCheckBox::clicked, this, [this] {
        ui_->edNewPassword->clear();
        ui_->edNewPasswordAgain->clear();
        ApplyChangePassword();
        emit Modified();
    });
    ClearPage();
}

TPasswordPage::~TPasswordPage() = default;

void TPasswordPage::ShowSetup(const TSensorSetup&) {}

void TPasswordPage::CollectSetup(TSensorSetup&) const {}

void TPasswordPage::ClearPage() {
    ui_->edCurrentPassword->clear();
    ui_->edNewPassword->clear();
    ui_->edNewPasswordAgain->clear();
    ui_->cbChangePassword->setChecked(false);
    ApplyChangePassword();
}

bool TPasswordPage::FocusField(TSetupField) {
    // The value rules know no password: the passwords live on this page alone.
    return false;
}

void TPasswordPage::SetEditingEnabled(bool edit) {
    editing_ = edit;
    ui_->lbCurrentPassword->setEnabled(edit);
    ui_->edCurrentPassword->setEnabled(edit);
    ui_->cbChangePassword->setEnabled(edit);
    ApplyChangePassword();
}

void TPasswordPage::ApplyChangePassword() {
    const bool enabled = editing_ && ui_->cbChangePassword->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui_->lbNewPassword, ui_->edNewPassword,
                                         ui_->lbNewPasswordAgain, ui_->edNewPasswordAgain}) {
        control->setEnabled(enabled);
    }
}

std::string TPasswordPage::CurrentPassword() const {
    return ByteString(ui_->edCurrentPassword->text());
}

bool TPasswordPage::ChangePassword() const {
    return ui_->cbChangePassword->isChecked();
}

std::string TPasswordPage::NewPassword() const {
    return ByteString(ui_->edNewPassword->text());
}

std::string TPasswordPage::NewPasswordAgain() const {
    return ByteString(ui_->edNewPasswordAgain->text());
}
