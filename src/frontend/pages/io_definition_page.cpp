#include "frontend/pages/io_definition_page.h"

TIODefinitionPage::TIODefinitionPage(QWidget* parent) : TSetupPage(parent) {}

void TIODefinitionPage::ShowSetup(const TSensorSetup&) {}

void TIODefinitionPage::CollectSetup(TSensorSetup&) const {}

void TIODefinitionPage::ClearPage() {}

bool TIODefinitionPage::FocusField(TSetupField) {
    return false;
}
