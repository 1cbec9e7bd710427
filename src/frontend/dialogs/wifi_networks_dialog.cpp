/*
 * Lists the Wi-Fi networks parsed from a radio's scan lines and returns the user's choice. The
 * constructor parses every line into all_ and derives filtered_ once. cbShowAll, visible only
 * below version 9, picks which list FillGrid shows. ChosenNetwork reads Shown again, so a grid row
 * maps into the same list. accept refuses WPA-PSK for versions 4 to 8, and ShowNetworksDialog
 * reports an empty scan instead of showing the dialog.
 */
#include "frontend/dialogs/wifi_networks_dialog.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "core/text_utils.h"
#include "frontend/help_pages.h"
#include "frontend/pages/byte_text.h"
#include "frontend/user_messages.h"
#include "operations/sensor_operations.h"
#include "ui_wifi_networks_dialog.h"

namespace {
// The smallest width of each column, in TColumn order.
constexpr int kColumnWidths[] = {135, 107, 55, 87, 76};
enum TColumn { kSsid = 0, kMac, kChannel, kSecurity, kRssi };
// The comma-separated layouts keep leading blanks of a name; version number 10 keeps them.
constexpr int kUntrimmedVersion = 10;

QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Selectable and enabled only, so cells cannot be edited.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}
}  // namespace

TWiFiNetworksDlg::TWiFiNetworksDlg(int firmwareVersion, const std::vector<std::string>& scanLines,
                                   IUserMessages& messages, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TWiFiNetworksDlg>()),
      messages_(messages),
      version_(firmwareVersion) {
    ui_->setupUi(this);
    QStringList titles;
    for (const std::string& title : ScanColumnTitles()) {
        titles << QString::fromStdString(title);
    }
    ui_->sgNetworks->setColumnCount(static_cast<int>(titles.size()));
    ui_->sgNetworks->setHorizontalHeaderLabels(titles);
    ParseScanLines(version_, scanLines, all_);
    // Toggling Show All only switches between these two lists; nothing is parsed again.
    filtered_ = FilterNetworks(all_);

    // Older radios leave the network for the scan, and only they report repeats.
    ui_->lbNetDisconnect1->setVisible(version_ < 9);
    // From version 9 the box is hidden, so its state can no longer be changed from the dialog.
    ui_->cbShowAll->setVisible(version_ < 9);
    connect(ui_->cbShowAll, &QCheckBox::toggled, this, &TWiFiNetworksDlg::FillGrid);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TWiFiNetworksDlg::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &TWiFiNetworksDlg::reject);
    // The lambda reads helpContext_ and help_ when clicked, so a later SetHelpContext takes effect
    // without connecting again.
    connect(ui_->HelpBtn, &QPushButton::clicked, this, [this] {
        if (help_ != nullptr) {
            help_->ShowTopic(helpContext_);
        }
    });
    SetHelpContext(0, nullptr);
    FillGrid();
}

TWiFiNetworksDlg::~TWiFiNetworksDlg() = default;

void TWiFiNetworksDlg::SetHelpContext(int context, const THelpPages* help) {
    helpContext_ = context;
    help_ = help;
    ui_->HelpBtn->setVisible(context != 0);
}

const TNetworkList& TWiFiNetworksDlg::Shown() const {
    return ui_->cbShowAll->isChecked() ? all_ : filtered_;
}

void TWiFiNetworksDlg::FillGrid() {
    const TNetworkList& rows = Shown();
    QTableWidget& grid = *ui_->sgNetworks;
    // clearContents keeps the header labels, unlike clear.
    grid.clearContents();
    grid.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TNetworkView& n = rows[static_cast<size_t>(r)];
        grid.setItem(r, kSsid, Cell(ByteText(n.SSID)));
        grid.setItem(r, kMac, Cell(ByteText(n.MAC)));
        grid.setItem(r, kChannel, Cell(QString::number(n.Channel)));
        grid.setItem(r, kSecurity, Cell(ByteText(n.Security)));
        grid.setItem(r, kRssi, Cell(QString::number(n.RSSI)));
    }
    FitColumns();
    // Only above version 9 does the label's text become the count of listed networks.
    if (version_ > 9) {
        ui_->lbNetDisconnect2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        ui_->lbNetDisconnect2->setText("No of SSIDs: " + QString::number(grid.rowCount()));
    }
}

// The classic widths at least; wider where the desktop's font needs it, so that no address is
// cut off.
void TWiFiNetworksDlg::FitColumns() {
    QTableWidget& grid = *ui_->sgNetworks;
    grid.resizeColumnsToContents();
    grid.resizeRowsToContents();
    int total = 0;
    for (int column = 0; column < grid.columnCount(); ++column) {
        // A column never shrinks below its classic width: an SSID column whose contents need 90
        // keeps 135, and one that needs 160 keeps 160.
        grid.setColumnWidth(column, std::max(kColumnWidths[column], grid.columnWidth(column)));
        total += grid.columnWidth(column);
    }
    // The total column width plus the vertical scroll bar and both frame edges, so all columns fit
    // without horizontal scrolling.
    grid.setMinimumWidth(total + grid.verticalScrollBar()->sizeHint().width() +
                         2 * grid.frameWidth());
}

std::optional<TNetworkChoice> TWiFiNetworksDlg::ChosenNetwork() const {
    const QList<QTableWidgetItem*> selected = ui_->sgNetworks->selectedItems();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    // The first selected cell's row; FillGrid fills row r from entry r of Shown.
    const int row = selected.first()->row();
    const TNetworkList& rows = Shown();
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return std::nullopt;
    }
    const TNetworkView& network = rows[static_cast<size_t>(row)];
    const QTableWidget& grid = *ui_->sgNetworks;
    TNetworkChoice choice;
    // The SSID is read back from the grid's text as bytes and trimmed except at version 10.
    const std::string ssid = ByteString(grid.item(row, kSsid)->text());
    choice.SSID = version_ == kUntrimmedVersion ? ssid : Trim(ssid);
    bool isNumber = false;
    const int channel = grid.item(row, kChannel)->text().toInt(&isNumber);
    // Channel text that is not a number falls back to channel 1.
    choice.Channel = isNumber ? channel : 1;
    choice.AuthenType = NetworkSecurityType(network, version_);
    return choice;
}

void TWiFiNetworksDlg::accept() {
    const std::optional<TNetworkChoice> choice = ChosenNetwork();
    // For versions 4 to 8 a WPA-PSK choice beeps, warns and keeps the dialog open; with no
    // selection, accept goes ahead.
    if (choice && version_ >= 4 && version_ <= 8 && choice->AuthenType == atWPAPSK) {
        messages_.Beep(TBeep::Default);
        messages_.Warning(this, kWpaNotSupported);
        return;
    }
    QDialog::accept();
}

std::optional<TNetworkChoice> ShowNetworksDialog(QWidget* parent, int firmwareVersion,
                                                 const std::vector<std::string>& scanLines,
                                                 int helpContext, IUserMessages& messages,
                                                 const THelpPages* help) {
    TWiFiNetworksDlg dialog(firmwareVersion, scanLines, messages, parent);
    if (!dialog.HasNetworks()) {
        // When the dialog holds no networks, an information message is shown instead and nothing
        // is returned.
        messages.Information(parent, kNoNetworksFound);
        return std::nullopt;
    }
    dialog.SetHelpContext(helpContext, help);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Can still be empty when OK was pressed with no row selected.
    return dialog.ChosenNetwork();
}
