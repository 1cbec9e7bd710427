#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class THelpPages;
namespace Ui {
class TfrmAutoFind;
}

// "Select Auto Find Channels": the Wi-Fi channels 1 to 13 (bit n-1 of a mask) a radio
// searches, or CCX blinks on.
class TfrmAutoFind final : public QDialog {
    Q_OBJECT
  public:
    // allow12And13: the setting "EnableChannel12_13"; without it channels 12 and 13 are off.
    TfrmAutoFind(int mask, bool allow12And13, QWidget* parent = nullptr);
    ~TfrmAutoFind() override;

    // Help context 0 hides the Help button.
    void SetHelpContext(int context, const THelpPages* help);
    // The checked channels.
    int Mask() const;

  private:
    void CheckAll(bool checked);
    void CheckOnly(std::initializer_list<int> channels);

    std::unique_ptr<Ui::TfrmAutoFind> ui_;
    std::array<QCheckBox*, 13> boxes_{};
};

inline constexpr int kChannelsHelpContext = 227;

// Runs the dialog modally; the new mask on OK, nothing on Cancel.
std::optional<int> SelectChannels(QWidget* owner, int mask, bool allow12And13, int helpContext,
                                  const THelpPages* help);
