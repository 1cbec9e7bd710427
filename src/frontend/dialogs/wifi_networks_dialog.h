#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codecs/network_scan.h"
#include "model/security.h"

namespace Ui {
class TWiFiNetworksDlg;
}

class IUserMessages;
class THelpPages;

// The network the user picked from a scan.
struct TNetworkChoice {
    std::string SSID;
    int Channel = 1;
    TAuthenType AuthenType = atOpen;
};

// "Available Networks": the networks a scan found, repeats dropped and the strongest reading
// of each access point and name first, or every row as the radio reported it ("Show All").
class TWiFiNetworksDlg final : public QDialog {
    Q_OBJECT
  public:
    // scanLines: the scan's reply lines for the radio's firmware version number.
    TWiFiNetworksDlg(int firmwareVersion, const std::vector<std::string>& scanLines,
                     IUserMessages& messages, QWidget* parent = nullptr);
    ~TWiFiNetworksDlg() override;

    bool HasNetworks() const { return !all_.empty(); }
    // Help context 0 hides the Help button.
    void SetHelpContext(int context, const THelpPages* help);
    // The selected row as a choice; nothing when no row is selected.
    std::optional<TNetworkChoice> ChosenNetwork() const;

    // OK: a WPA network on a radio that cannot join one is refused with a warning and the
    // dialog stays open.
    void accept() override;

  private:
    void FillGrid();
    void FitColumns();
    const TNetworkList& Shown() const;

    std::unique_ptr<Ui::TWiFiNetworksDlg> ui_;
    IUserMessages& messages_;
    const THelpPages* help_ = nullptr;
    int helpContext_ = 0;
    int version_;
    TNetworkList all_;
    TNetworkList filtered_;
};

inline constexpr int kFindNetworksHelpContext = 229;

// Runs the dialog modally for the scan lines. No network parsed: the information box
// "No Networks Found!" and no choice. Cancel: no choice.
std::optional<TNetworkChoice> ShowNetworksDialog(QWidget* parent, int firmwareVersion,
                                                 const std::vector<std::string>& scanLines,
                                                 int helpContext, IUserMessages& messages,
                                                 const THelpPages* help);
