#include "frontend/pages/radio_page.h"

TRadioPage::TRadioPage(QWidget* parent) : TSetupPage(parent) {}

void TRadioPage::ShowSetup(const TSensorSetup&) {}

void TRadioPage::CollectSetup(TSensorSetup&) const {}

void TRadioPage::ClearPage() {}

bool TRadioPage::FocusField(TSetupField) {
    return false;
}
