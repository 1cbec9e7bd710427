#include "frontend/pages/password_page.h"

TPasswordPage::TPasswordPage(QWidget* parent) : TSetupPage(parent) {}

void TPasswordPage::ShowSetup(const TSensorSetup&) {}

void TPasswordPage::CollectSetup(TSensorSetup&) const {}

void TPasswordPage::ClearPage() {}

bool TPasswordPage::FocusField(TSetupField) {
    return false;
}
