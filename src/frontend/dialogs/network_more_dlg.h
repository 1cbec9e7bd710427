#pragma once

#include <QDialog>
#include <memory>

#include "model/sensor_setup.h"

namespace Ui {
class TNetworkMoreDlg;
}

// "More Network Parameters": the radio's network extras as the last Retrieve read them,
// read-only.
class TNetworkMoreDlg final : public QDialog {
    Q_OBJECT
  public:
    // radioVersion is the radio's firmware version number: before 9 it keeps no caching
    // options and sends no RSSI.
    TNetworkMoreDlg(const TWifiNetworkSetup& network, int radioVersion, QWidget* parent = nullptr);
    ~TNetworkMoreDlg() override;

  private:
    std::unique_ptr<Ui::TNetworkMoreDlg> ui_;
};

// Runs the dialog modally over its owner; true when it was closed with OK.
bool ShowNetworkMore(QWidget* owner, const TWifiNetworkSetup& network, int radioVersion);
