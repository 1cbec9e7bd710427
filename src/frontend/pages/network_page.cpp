#include "frontend/pages/network_page.h"

TNetworkPage::TNetworkPage(QWidget* parent) : TSetupPage(parent) {}

void TNetworkPage::ShowSetup(const TSensorSetup&) {}

void TNetworkPage::CollectSetup(TSensorSetup&) const {}

void TNetworkPage::ClearPage() {}

bool TNetworkPage::FocusField(TSetupField) {
    return false;
}
