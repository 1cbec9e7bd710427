#pragma once

#include <memory>
#include <string>

#include "frontend/pages/setup_page.h"

namespace Ui {
class TPasswordPage;
}

// The Password tab: the password to log in with during an Update and a new one. Passwords
// are never part of the setup: nothing here is shown from or collected into it.
class TPasswordPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TPasswordPage(QWidget* parent = nullptr);
    ~TPasswordPage() override;

    void ShowSetup(const TSensorSetup& setup) override;
    void CollectSetup(TSensorSetup& setup) const override;
    // Empties the three fields and unchecks "Change Password".
    void ClearPage() override;
    bool FocusField(TSetupField field) override;

    void SetEditingEnabled(bool edit);

    // The password rules in their order (for sensors that take a password): lengths of at
    // least 4, the new password typed twice alike (else both new fields are emptied), a
    // password to change to or from, and the question before a password is cleared.
    TControlCheck CheckPasswords();

    std::string CurrentPassword() const;
    bool ChangePassword() const;
    std::string NewPassword() const;
    std::string NewPasswordAgain() const;

  private:
    void ApplyChangePassword();

    std::unique_ptr<Ui::TPasswordPage> ui_;
    bool editing_ = true;
};
