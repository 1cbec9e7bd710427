#pragma once

#include <QDialog>
#include <memory>

class TQuorvaneSettings;
namespace Ui {
class TAdvancedOptionsDlg;
}

// "Advanced Options": the program settings a technician may change, shown from the settings
// file when the dialog opens and stored only by OK.
class TAdvancedOptionsDlg final : public QDialog {
    Q_OBJECT
  public:
    TAdvancedOptionsDlg(TQuorvaneSettings& settings, QWidget* parent = nullptr);
    ~TAdvancedOptionsDlg() override;

    void accept() override;

  private:
    void ShowSettings();
    void StoreSettings();

    std::unique_ptr<Ui::TAdvancedOptionsDlg> ui_;
    TQuorvaneSettings& settings_;
};

// Runs the dialog modally over its owner; true when it was closed with OK.
bool ShowAdvancedOptions(QWidget* owner, TQuorvaneSettings& settings);
