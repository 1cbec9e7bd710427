#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/pages/setup_page.h"

class QComboBox;
class QLineEdit;
class QToolButton;
namespace Ui {
class TNetworkPage;
}

// The Network tab: addressing, WLAN and security, destination, and the saved network
// settings below them.
class TNetworkPage final : public TSetupPage {
    Q_OBJECT
  public:
    explicit TNetworkPage(QWidget* parent = nullptr);
    ~TNetworkPage() override;

    void ShowSetup(const TSensorSetup& setup) override;
    void CollectSetup(TSensorSetup& setup) const override;
    void ClearPage() override;
    bool FocusField(TSetupField field) override;

    // "EnableEnterprise": without it the enterprise item is not offered and an enterprise
    // setup is shown as WPA2-PSK.
    void SetEnterpriseOffered(bool offered);
    // "DestPortOverride": when not 0 it stands in the port field in place of a different
    // stored port, which is then shown beside it.
    void SetDestPortOverride(int port) { destPortOverride_ = port; }

    // A cleared page holds the program's defaults (the settings "ChannelMask" and
    // "DefaultPort"): a radio told to search no channel would not be heard from again.
    void ShowDefaults(int channelMask, int destinationPort);

    // The Wi-Fi channels searched on "Auto Find" (bit n-1 for channel n).
    int ChannelMask() const { return channelMask_; }
    void SetChannelMask(int mask);

    // The controls that depend on a device.
    void SetEditingEnabled(const TEditingAllowed& allowed);

    // The network chosen from a scan: its SSID and security, the channel found by the radio
    // ("Auto Find"); an edit like the user's.
    void ChooseNetwork(const std::string& ssid, int authenType);

    // The channel list takes the focus (the radio cannot take the channel or security chosen).
    void FocusChannelList();

    // "Channels" and "Find Networks", which start exchanges with the sensor.
    void SetNetworkToolsEnabled(bool enabled);
    // "More" (the retrieved extras) is offered after a Retrieve.
    void SetMoreShown(bool shown);

    // The destination the sensor reports to, as the fields show it.
    std::string Destination() const;
    std::string DestinationPort() const;
    // A destination chosen elsewhere ("Discover"); an edit like the user's when it changes
    // what the fields show.
    void ChooseDestination(const std::string& address, const std::string& port);

    QComboBox* NetworkTemplateList() const;
    QToolButton* SaveNetworkButton() const;

  signals:
    // "More": the network extras of the retrieved setup are to be shown.
    void MoreRequested();
    // "Find Networks": the radio is to scan.
    void FindNetworksRequested();
    // "Channels": the channels searched on "Auto Find" are to be chosen.
    void ChannelsRequested();
    // "Discover": a destination is to be chosen among the devices on the network.
    void DiscoverRequested();

  private:
    // The page's text fields, secrets included.
    std::vector<QLineEdit*> TextEdits() const;
    void ConnectEdits();
    // A user edit: "Modified", and the network settings may be saved.
    void OnEdited();
    void ShowAuthenPanel();
    // The type's item (an enterprise network reads as WPA2-PSK without the enterprise item).
    void ShowAuthenType(int authenType);
    void ShowChannelMask();
    void ApplyDynamic();
    void ShowDestinationPort(const std::string& storedPort);

    std::unique_ptr<Ui::TNetworkPage> ui_;
    int channelMask_ = 0;
    int destPortOverride_ = 0;
    bool editing_ = true;
};
