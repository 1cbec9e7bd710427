#pragma once

#include <QDialog>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "discovery/disc_resp.h"
#include "frontend/dialogs/discover_options.h"

class IUserMessages;
class THelpPages;
class TUDP_Disc_Pass;
namespace Ui {
class TfrmDiscover;
}

// "Discover": runs one discovery exchange while it is open and lists every device that
// answers, one row per device in the order they first answered, optionally of one family
// only. The selected row's address is the user's choice.
class TfrmDiscover final : public QDialog {
    Q_OBJECT
  public:
    // Opens the exchange on the options' port, else on the next one, and starts asking. When
    // neither opens, the error box "Cannot open UDP port!" is shown and the dialog is not to
    // be shown (Opened is false).
    TfrmDiscover(const TDiscoverOptions& options, const TDiscoveryFactory& createExchange,
                 IUserMessages& messages, QWidget* parent = nullptr);
    ~TfrmDiscover() override;

    bool Opened() const { return opened_; }
    // The port the exchange listens on.
    uint16_t ListeningPort() const { return port_; }
    TUDP_Disc_Pass* Exchange() const { return exchange_.get(); }

    // Help context 0 hides the Help button.
    void SetHelpContext(int context, const THelpPages* help);
    // The address of the selected row's device as it answered last; nothing without a
    // selected row.
    std::optional<std::string> ChosenAddress() const;
    // The devices listed, in row order, each as it answered last.
    const std::vector<TUDPDiscResp>& Records() const { return records_; }

    // A reply: a new device of the listed family gets a row; a known one (same serial number
    // and name) has its record replaced while its row keeps what it showed first.
    void AddReply(const TUDPDiscResp& record);
    // Empties the list and asks once more; the periodic requests go on as before.
    void Refresh();

    // Closing ends the exchange.
    void done(int result) override;

  private:
    void OpenExchange(const TDiscoverOptions& options, const TDiscoveryFactory& createExchange);
    void AppendRow(const TUDPDiscResp& record);

    std::unique_ptr<Ui::TfrmDiscover> ui_;
    IUserMessages& messages_;
    std::unique_ptr<TUDP_Disc_Pass> exchange_;
    uint16_t port_ = TDiscoverOptions::kDefaultPort;
    bool opened_ = false;
    std::vector<TUDPDiscResp> records_;
    // (Mac, ID) to the row of that device.
    std::map<std::pair<std::string, std::string>, size_t> rowOfDevice_;
};

inline constexpr int kDiscoverHelpContext = 235;

// Runs the dialog modally when its exchange opens. On OK with a selected row `address`
// becomes that device's address and the result is true; otherwise `address` is left as it is.
bool ShowDiscoverDialog(QWidget* owner, std::string& address, int helpContext,
                        const TDiscoverOptions& options, const TDiscoveryFactory& createExchange,
                        IUserMessages& messages, const THelpPages* help);
