/*
 * Maps Wi-Fi channel checkboxes to a bitmask in which channel n is bit n-1. The constructor loads
 * the mask and disables 12 and 13 unless they are allowed. The preset buttons rewrite the boxes,
 * and Mask reads them back. SelectChannels wraps this in a modal run.
 */
#include "frontend/dialogs/auto_find_dlg.h"

#include <QCheckBox>
#include <QPushButton>

#include "frontend/help_pages.h"
#include "ui_auto_find_dlg.h"

namespace {
constexpr int kChannels = 13;
constexpr int kLastOpenChannel = 11;
}  // namespace

TfrmAutoFind::TfrmAutoFind(int mask, bool allow12And13, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmAutoFind>()) {
    ui_->setupUi(this);
    // The order must match the channel numbers, because channel n is looked up as boxes_[n - 1].
    boxes_ = {ui_->cb1, ui_->cb2, ui_->cb3,  ui_->cb4,  ui_->cb5,  ui_->cb6, ui_->cb7,
              ui_->cb8, ui_->cb9, ui_->cb10, ui_->cb11, ui_->cb12, ui_->cb13};
    for (int channel = 1; channel <= kChannels; ++channel) {
        QCheckBox* box = boxes_[channel - 1];
        const bool open = allow12And13 || channel <= kLastOpenChannel;
        // Bits of disabled channels are dropped. Mask 8191 with 12 and 13 not allowed shows
        // channels 1 to 11, and Mask then returns 2047.
        box->setChecked(open && (mask & (1 << (channel - 1))) != 0);
        box->setEnabled(open);
    }
    ui_->btALL->setEnabled(allow12And13);
    connect(ui_->btALL, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(ui_->btNone, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(ui_->btEleven, &QPushButton::clicked, this, [this] {
        CheckOnly({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    });
    connect(ui_->btCisco, &QPushButton::clicked, this, [this] { CheckOnly({1, 6, 11}); });
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ui_->buttons->button(QDialogButtonBox::Help)->setText("&Help");
    SetHelpContext(0, nullptr);
}

TfrmAutoFind::~TfrmAutoFind() = default;

void TfrmAutoFind::SetHelpContext(int context, const THelpPages* help) {
    QPushButton* button = ui_->buttons->button(QDialogButtonBox::Help);
    button->setVisible(context != 0 && help != nullptr);
    // Removes the button's earlier connection to this dialog, so repeated calls do not open a
    // topic twice.
    button->disconnect(this);
    if (context != 0 && help != nullptr) {
        // The help pointer is captured as given and must outlive the dialog.
        connect(button, &QPushButton::clicked, this, [help, context] { help->ShowTopic(context); });
    }
}

void TfrmAutoFind::CheckAll(bool checked) {
    for (QCheckBox* box : boxes_) {
        // Disabled boxes keep their state.
        if (box->isEnabled()) {
            box->setChecked(checked);
        }
    }
}

void TfrmAutoFind::CheckOnly(std::initializer_list<int> channels) {
    CheckAll(false);
    for (int channel : channels) {
        boxes_[channel - 1]->setChecked(true);
    }
}

// Channels 1, 6 and 11 give 1 + 32 + 1024 = 1057.
int TfrmAutoFind::Mask() const {
    int mask = 0;
    for (int channel = 1; channel <= kChannels; ++channel) {
        if (boxes_[channel - 1]->isChecked()) {
            mask |= 1 << (channel - 1);
        }
    }
    return mask;
}

std::optional<int> SelectChannels(QWidget* owner, int mask, bool allow12And13, int helpContext,
                                  const THelpPages* help) {
    TfrmAutoFind dialog(mask, allow12And13, owner);
    dialog.SetHelpContext(helpContext, help);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Mask();
}
