/*
 * Lists the devices that answer a discovery exchange and returns the address of the one the user
 * selects. The constructor builds the family filter and the table, then OpenExchange tries the
 * configured port and the next one, registers AddReply as the listener and starts periodic
 * requests. AddReply keeps records_, rowOfDevice_ and the table rows in step, so a row index is
 * also a records_ index; Refresh empties all three together. done closes the exchange however the
 * dialog ends, and ShowDiscoverDialog runs the dialog only when the exchange opened.
 */
#include "frontend/dialogs/discover_dlg.h"

#include <QHeaderView>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTableWidgetItem>
#include <iterator>
#include <string>

#include "discovery/device_types.h"
#include "discovery/udp_disc_pass.h"
#include "frontend/help_pages.h"
#include "frontend/pages/byte_text.h"
#include "frontend/user_messages.h"
#include "ui_discover_dlg.h"

Q_LOGGING_CATEGORY(lcDiscoverWindow, "quorvane.discovery", QtWarningMsg)

namespace {

constexpr int kRequestPeriodMs = 5000;
// Combo index 0 is "All"; any other index n is kDeviceTypes[n], so a combo index compares directly
// with a reply's DevType.
constexpr int kAllTypes = 0;
constexpr const char* kCannotOpen = "Cannot open UDP port!";

struct TColumn {
    const char* Caption;
    int Width;
};
constexpr TColumn kColumns[] = {
    {"Type", 100}, {"Name", 150}, {"Serial No", 125}, {"IP Addr / Hostname", 125}};

}  // namespace

TfrmDiscover::TfrmDiscover(const TDiscoverOptions& options, const TDiscoveryFactory& createExchange,
                           IUserMessages& messages, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmDiscover>()), messages_(messages) {
    ui_->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    ui_->cbListBy->addItem("All");
    // Starts at 1 so that each combo index equals its kDeviceTypes index; entry 0 is not listed.
    for (size_t type = 1; type < kDeviceTypes.size(); ++type) {
        ui_->cbListBy->addItem(kDeviceTypes[type].Caption);
    }
    ui_->cbListBy->setCurrentIndex(kAllTypes);

    QTableWidget& table = *ui_->lvFound;
    table.setColumnCount(static_cast<int>(std::size(kColumns)));
    for (int column = 0; column < table.columnCount(); ++column) {
        table.setHorizontalHeaderItem(column, new QTableWidgetItem(kColumns[column].Caption));
        table.setColumnWidth(column, kColumns[column].Width);
    }
    table.horizontalHeader()->setSectionsClickable(false);
    table.horizontalHeader()->setHighlightSections(false);
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows one text line high plus a small margin.
    table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 6);

    connect(ui_->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->btnReaquire, &QPushButton::clicked, this, &TfrmDiscover::Refresh);
    // A new family filter empties the list and asks again, since rows already listed may be of
    // another family.
    connect(ui_->cbListBy, &QComboBox::currentIndexChanged, this, &TfrmDiscover::Refresh);
    // Hides the Help button until ShowDiscoverDialog supplies a context.
    SetHelpContext(0, nullptr);

    OpenExchange(options, createExchange);
    setWindowTitle(windowTitle() + " - " + DiscModeName(options.Mode));
}

TfrmDiscover::~TfrmDiscover() = default;

void TfrmDiscover::OpenExchange(const TDiscoverOptions& options,
                                const TDiscoveryFactory& createExchange) {
    port_ = options.Port;
    exchange_ = createExchange(options.Mode);
    // A result of zero or less counts as failure; the second port gets a freshly created exchange
    // rather than the one that failed.
    if (exchange_->Open(port_) <= 0) {
        // Another program holds the port: the next one.
        ++port_;
        exchange_ = createExchange(options.Mode);
        if (exchange_->Open(port_) <= 0) {
            // opened_ stays false, so ShowDiscoverDialog returns without running the dialog.
            messages_.Error(parentWidget(), kCannotOpen);
            return;
        }
    }
    opened_ = true;
    // Registered only after a successful open; each reply reaches AddReply through it.
    exchange_->AddListener(this, [this](const TUDPDiscResp& record) { AddReply(record); });
    exchange_->Start(kRequestPeriodMs);
}

void TfrmDiscover::SetHelpContext(int context, const THelpPages* help) {
    ui_->HelpBtn->setVisible(context != 0 && help != nullptr);
    // Drops HelpBtn's earlier connections to this dialog, so repeated calls do not stack click
    // handlers.
    ui_->HelpBtn->disconnect(this);
    if (context != 0 && help != nullptr) {
        connect(ui_->HelpBtn, &QPushButton::clicked, this,
                [help, context] { help->ShowTopic(context); });
    }
}

std::optional<std::string> TfrmDiscover::ChosenAddress() const {
    const QList<QTableWidgetSelectionRange> selected = ui_->lvFound->selectedRanges();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    // Only the first range's top row counts; that row is also the records_ index because each new
    // record is pushed and its row appended together.
    const auto row = static_cast<size_t>(selected.first().topRow());
    if (row >= records_.size()) {
        return std::nullopt;
    }
    return records_[row].IP;
}

void TfrmDiscover::AddReply(const TUDPDiscResp& record) {
    qCDebug(lcDiscoverWindow, "WMUDPDiscResp");
    const int listed = ui_->cbListBy->currentIndex();
    // With a family chosen, replies of any other DevType are ignored.
    if (listed != kAllTypes && listed != record.DevType) {
        return;
    }
    // try_emplace inserts only for a new (Mac, ID), mapping it to the index push_back is about to
    // use: with 3 records, a new device maps to 3.
    const auto [known, added] = rowOfDevice_.try_emplace({record.Mac, record.ID}, records_.size());
    if (!added) {
        // A known device's record is replaced, but its row keeps the text it first showed.
        records_[known->second] = record;
        return;
    }
    records_.push_back(record);
    AppendRow(record);
    ui_->lbTotal->setText(QString::number(ui_->lvFound->rowCount()));
}

void TfrmDiscover::AppendRow(const TUDPDiscResp& record) {
    QTableWidget& table = *ui_->lvFound;
    const int row = table.rowCount();
    table.insertRow(row);
    const std::string texts[] = {DeviceTypeCaption(record.DevType), record.ID, record.Mac,
                                 record.IP};
    for (int column = 0; column < static_cast<int>(std::size(texts)); ++column) {
        table.setItem(row, column, new QTableWidgetItem(ByteText(texts[column])));
    }
}

void TfrmDiscover::Refresh() {
    // All three are emptied together so that row indices and stored indices stay aligned.
    records_.clear();
    rowOfDevice_.clear();
    ui_->lvFound->setRowCount(0);
    ui_->lbTotal->setText("0");
    if (exchange_) {
        exchange_->SendRequest();
    }
}

void TfrmDiscover::done(int result) {
    if (exchange_) {
        // Every close path, OK, Cancel or the window's close, goes through done, so the exchange
        // closes before the dialog finishes.
        exchange_->Close();
    }
    QDialog::done(result);
}

bool ShowDiscoverDialog(QWidget* owner, std::string& address, int helpContext,
                        const TDiscoverOptions& options, const TDiscoveryFactory& createExchange,
                        IUserMessages& messages, const THelpPages* help) {
    TfrmDiscover dialog(options, createExchange, messages, owner);
    dialog.SetHelpContext(helpContext, help);
    // With neither port open, the error has already been shown and exec is skipped.
    if (!dialog.Opened() || dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const std::optional<std::string> chosen = dialog.ChosenAddress();
    // OK without a selected row returns false and leaves address as it was.
    if (!chosen) {
        return false;
    }
    address = *chosen;
    return true;
}
