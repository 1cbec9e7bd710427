/*
 * One dialog class serves two questions: a direction text, a combo box of choices, and OK and
 * Cancel buttons. The public constructor supplies the RTD channel texts. The protected one lets
 * TfrmDisplaySetNoChannelsQuery reuse the layout with channel-count texts. Ask runs either modally
 * and turns the selection into a 1-based number.
 */
#include "frontend/dialogs/rtd_zero_point_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const char* const kRtdText =
    "Utility will set the zero point for the RTD channel.  The RTD Standard Calibration Probe "
    "must be attached when doing the calibration.\r\n\r\nClick Ok to calibrate selected "
    "channel.";
const char* const kChannelsText =
    "Set the number of channels this sensor will use.\r\n\r\nClick Ok to set the channels.";
}  // namespace

// Delegates to the protected constructor with the RTD caption, text and channel items.
TfrmRTDZeroPointCalibQuery::TfrmRTDZeroPointCalibQuery(QWidget* parent)
    : TfrmRTDZeroPointCalibQuery(parent, "RTD Zero Point Calibration", kRtdText,
                                 {"Calibrate Channel 1", "Calibrate Channel 2"}) {}

TfrmRTDZeroPointCalibQuery::TfrmRTDZeroPointCalibQuery(QWidget* parent, const QString& caption,
                                                       const QString& text,
                                                       const QStringList& items)
    : QDialog(parent), lbDirection_(new QLabel(text, this)), cbChannelSelect_(new QComboBox(this)) {
    setObjectName("frmRTDZeroPointCalibQuery");
    setWindowTitle(caption);
    lbDirection_->setObjectName("lbDirection");
    // Lets the sentences wrap within the dialog's width instead of widening it.
    lbDirection_->setWordWrap(true);
    cbChannelSelect_->setObjectName("cbChannelSelect");
    cbChannelSelect_->setAccessibleName("Channel");
    cbChannelSelect_->addItems(items);
    // Preselects the first item, so OK without any change returns 1.
    cbChannelSelect_->setCurrentIndex(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbDirection_);
    layout->addWidget(cbChannelSelect_);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

std::optional<int> TfrmRTDZeroPointCalibQuery::Ask() {
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Index 0 becomes 1 and index 1 becomes 2; in the channel-count dialog "Two Channels" gives 2.
    return cbChannelSelect_->currentIndex() + 1;
}

TfrmDisplaySetNoChannelsQuery::TfrmDisplaySetNoChannelsQuery(QWidget* parent)
    : TfrmRTDZeroPointCalibQuery(parent, " Set Number of Channels ", kChannelsText,
                                 {"One Channel", "Two Channels"}) {
    // The base constructor runs first, so this name replaces the one it set.
    setObjectName("frmDisplaySetNoChannelsQuery");
}
