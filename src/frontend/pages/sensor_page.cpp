#include "frontend/pages/sensor_page.h"

TSensorPage::TSensorPage(QWidget* parent) : TSetupPage(parent) {}

void TSensorPage::ShowSetup(const TSensorSetup&) {}

void TSensorPage::CollectSetup(TSensorSetup&) const {}

void TSensorPage::ClearPage() {}

bool TSensorPage::FocusField(TSetupField) {
    return false;
}
