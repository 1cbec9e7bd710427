/*
 * Keeps the current and new passwords apart from the sensor setup: ShowSetup and CollectSetup do
 * nothing, and the owner reads the fields through the accessors once CheckPasswords passes. Typing
 * in any field or clicking Change Password emits Modified. ApplyChangePassword enables the
 * new-password fields only while editing is allowed and the box is checked, and both
 * SetEditingEnabled and ClearPage rerun it after changing either condition.
 */
#include "frontend/pages/password_page.h"

#include "frontend/pages/byte_text.h"
#include "ui_password_page.h"

namespace {
constexpr int kMinimumPasswordLength = 4;
const char* const kTooShort = "Password must be at least 4 characters!";

// An empty field passes, and 1 to 3 characters fail. The length counts QString units of the text
// as typed.
bool TooShort(const QLineEdit& edit) {
    return !edit.text().isEmpty() && edit.text().size() < kMinimumPasswordLength;
}
}  // namespace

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

// Each failure carries its message and the control to focus. Example: current "abcd", Change
// Password checked, both new fields empty. No length fails, the new fields match and a current
// password is set, so the clear-password question comes back with its true flag.
TControlCheck TPasswordPage::CheckPasswords() {
    if (TooShort(*ui_->edCurrentPassword)) {
        return {kTooShort, ui_->edCurrentPassword};
    }
    // Without Change Password only the current password's length is checked.
    if (!ui_->cbChangePassword->isChecked()) {
        return {};
    }
    if (TooShort(*ui_->edNewPassword)) {
        return {kTooShort, ui_->edNewPassword};
    }
    if (TooShort(*ui_->edNewPasswordAgain)) {
        return {kTooShort, ui_->edNewPasswordAgain};
    }
    if (ui_->edNewPassword->text() != ui_->edNewPasswordAgain->text()) {
        ui_->edNewPassword->clear();
        ui_->edNewPasswordAgain->clear();
        return {"Passwords are not the same!  Please re-enter.", ui_->edNewPassword};
    }
    // Both new fields are equal by this point, so an empty new password together with an empty
    // current one leaves nothing to change from or to.
    if (ui_->edCurrentPassword->text().isEmpty() && ui_->edNewPassword->text().isEmpty()) {
        return {"Must specify a password or uncheck Change Password!", ui_->cbChangePassword};
    }
    if (ui_->edNewPassword->text().isEmpty()) {
        return {"The Utility will attempt to clear password.  Continue?", ui_->edNewPassword, true};
    }
    return {};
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
