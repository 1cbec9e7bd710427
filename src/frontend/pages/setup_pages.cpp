/*
 * Builds each Setup tab's page and inserts it at the top of its tab's layout. It returns raw
 * pointers whose pages are owned by their parent tab widgets. All lists them in tab order for code
 * that treats every page alike.
 */
#include "frontend/pages/setup_pages.h"

#include "frontend/pages/ccx_page.h"
#include "frontend/pages/id_info_page.h"
#include "frontend/pages/io_definition_page.h"
#include "frontend/pages/network_page.h"
#include "frontend/pages/password_page.h"
#include "frontend/pages/radio_page.h"
#include "frontend/pages/sensor_page.h"
#include "ui_main_window.h"

std::vector<TSetupPage*> TSetupPages::All() const {
    return {Network, Sensor, IODefinition, IDInfo, Radio, Password, Ccx};
}

namespace {
// A page of type T at the top of its tab.
template <class T>
T* Host(QWidget* tab, QBoxLayout* layout) {
    // Parenting to the tab makes Qt delete the page with it. Index 0 puts the page above anything
    // the layout already holds.
    auto* page = new T(tab);
    layout->insertWidget(0, page);
    return page;
}
}  // namespace

TSetupPages InstallSetupPages(Ui::frmMain& form) {
    TSetupPages pages;
    pages.Network = Host<TNetworkPage>(form.tsNetwork, form.tsNetworkLayout);
    pages.Sensor = Host<TSensorPage>(form.tsSensor, form.tsSensorLayout);
    pages.IODefinition = Host<TIODefinitionPage>(form.tsIODefinition, form.tsIODefinitionLayout);
    pages.IDInfo = Host<TIDInfoPage>(form.tsIDInfo, form.tsIDInfoLayout);
    pages.Radio = Host<TRadioPage>(form.tsRadio, form.tsRadioLayout);
    pages.Password = Host<TPasswordPage>(form.tsPassword, form.tsPasswordLayout);
    pages.Ccx = Host<TCcxPage>(form.tsCCX, form.tsCCXLayout);
    return pages;
}
