#pragma once

#include <vector>

class QTabWidget;
class TSetupPage;
class TNetworkPage;
class TSensorPage;
class TIODefinitionPage;
class TIDInfoPage;
class TRadioPage;
class TPasswordPage;
class TCcxPage;
namespace Ui {
class frmMain;
}

// The Setup page's tabs, each hosted in its tab of the main window (the Alarm tab hosts the
// alarm page instead). The tab widgets own the pages.
struct TSetupPages {
    TNetworkPage* Network = nullptr;
    TSensorPage* Sensor = nullptr;
    TIODefinitionPage* IODefinition = nullptr;
    TIDInfoPage* IDInfo = nullptr;
    TRadioPage* Radio = nullptr;
    TPasswordPage* Password = nullptr;
    TCcxPage* Ccx = nullptr;

    // In the order of the tabs.
    std::vector<TSetupPage*> All() const;
};

// Creates the pages in their tabs of the window's form.
TSetupPages InstallSetupPages(Ui::frmMain& form);
