#include "frontend/pages/ccx_page.h"

TCcxPage::TCcxPage(QWidget* parent) : TSetupPage(parent) {}

void TCcxPage::ShowSetup(const TSensorSetup&) {}

void TCcxPage::CollectSetup(TSensorSetup&) const {}

void TCcxPage::ClearPage() {}

bool TCcxPage::FocusField(TSetupField) {
    return false;
}
