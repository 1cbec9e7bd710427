#include "frontend/pages/id_info_page.h"

TIDInfoPage::TIDInfoPage(QWidget* parent) : TSetupPage(parent) {}

void TIDInfoPage::ShowSetup(const TSensorSetup&) {}

void TIDInfoPage::CollectSetup(TSensorSetup&) const {}

void TIDInfoPage::ClearPage() {}

bool TIDInfoPage::FocusField(TSetupField) {
    return false;
}
