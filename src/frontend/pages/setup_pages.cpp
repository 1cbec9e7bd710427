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

TSetupPages InstallSetupPages(Ui::frmMain& form) {
    TSetupPages pages;
    pages.Network = new TNetworkPage(form.tsNetwork);
    form.tsNetworkLayout->insertWidget(0, pages.Network);
    pages.Sensor = new TSensorPage(form.tsSensor);
    form.tsSensorLayout->insertWidget(0, pages.Sensor);
    pages.IODefinition = new TIODefinitionPage(form.tsIODefinition);
    form.tsIODefinitionLayout->insertWidget(0, pages.IODefinition);
    pages.IDInfo = new TIDInfoPage(form.tsIDInfo);
    form.tsIDInfoLayout->insertWidget(0, pages.IDInfo);
    pages.Radio = new TRadioPage(form.tsRadio);
    form.tsRadioLayout->insertWidget(0, pages.Radio);
    pages.Password = new TPasswordPage(form.tsPassword);
    form.tsPasswordLayout->insertWidget(0, pages.Password);
    pages.Ccx = new TCcxPage(form.tsCCX);
    form.tsCCXLayout->insertWidget(0, pages.Ccx);
    return pages;
}
