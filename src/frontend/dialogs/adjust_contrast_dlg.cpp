/*
 * A small dialog in which the arrows and the Set button push a contrast percentage through the
 * callback given at construction; nothing is read back. position_ holds the last value the field
 * accepted. The arrows step from position_, not from the field's text. A non-numeric or
 * out-of-range entry resets both the field and position_ to kInitial without calling the callback.
 */
#include "frontend/dialogs/adjust_contrast_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "frontend/palette_colours.h"

namespace {
constexpr int kMaximum = 100;
const char* const kInteractiveText =
    "Display Contrast is an interactive control.  Click the up, down  or Set buttons to "
    "immediately set the contrast. ";
const char* const kNotUpdatedText =
    "Display Contrast will not be updated when \"Update\" is clicked.  Display Contrast is ONLY "
    "settable and cannot be read with \"Retrieve\"";
}  // namespace

TfrmAdjustContrast::TfrmAdjustContrast(SetContrastFn setContrast, QWidget* parent)
    : QDialog(parent), setContrast_(std::move(setContrast)), edContrast_(new QLineEdit(this)) {
    setObjectName("frmAdjustContrast");
    setWindowTitle("Adjust Display Contrast");
    // Cream on a light theme, a warm dark grey on a dark one.
    setStyleSheet(QString("QDialog { background-color: %1; }")
                      .arg(TintedBase(palette(), QColor(255, 200, 80), 0.1).name()));

    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    auto* caption = new QLabel("Contrast", group);
    caption->setBuddy(edContrast_);
    edContrast_->setObjectName("edContrast");
    edContrast_->setAccessibleName("Contrast");
    // Three characters fit 0 to 100, but they still allow "999" or "-5"; SendField rejects those.
    edContrast_->setMaxLength(3);
    edContrast_->setText(QString::number(kInitial));
    edContrast_->setMaximumWidth(48);
    auto* up = new QToolButton(group);
    up->setObjectName("upContrastUp");
    up->setArrowType(Qt::UpArrow);
    up->setAccessibleName("Contrast up");
    auto* down = new QToolButton(group);
    down->setObjectName("upContrastDown");
    down->setArrowType(Qt::DownArrow);
    down->setAccessibleName("Contrast down");
    auto* percent = new QLabel("%", group);
    percent->setToolTip("Pressing up or down buttons will immediately send the contrast value.");
    auto* set = new QPushButton("Set", group);
    set->setObjectName("btSetContrast");
    set->setAccessibleName("Set");
    grid->addWidget(caption, 0, 0, 2, 1);
    grid->addWidget(edContrast_, 0, 1, 2, 1);
    grid->addWidget(up, 0, 2);
    grid->addWidget(down, 1, 2);
    grid->addWidget(percent, 0, 3, 2, 1);
    grid->addWidget(set, 0, 4, 2, 1);

    auto* interactive = new QLabel(kInteractiveText, this);
    interactive->setWordWrap(true);
    auto* notUpdated = new QLabel(kNotUpdatedText, this);
    notUpdated->setWordWrap(true);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("btnOK");
    ok->setAccessibleName("OK");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(interactive);
    layout->addWidget(notUpdated);
    layout->addWidget(ok, 0, Qt::AlignRight);
    setMinimumWidth(380);

    // Arrow clicks go through the public StepUp and StepDown, so a caller can drive the dialog the
    // same way.
    connect(up, &QToolButton::clicked, this, [this] { StepUp(); });
    connect(down, &QToolButton::clicked, this, [this] { StepDown(); });
    connect(set, &QPushButton::clicked, this, [this] { SetClicked(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Adds delta to position_, overwriting any typed value that was not sent. From 50, up shows and
// sends 52. At 100, up stays at 100 and sends 100 again. SendField then parses the text just
// written, which is always in range.
void TfrmAdjustContrast::Step(int delta) {
    position_ = std::clamp(position_ + delta, 0, kMaximum);
    edContrast_->setText(QString::number(position_));
    SendField();
}

// The text is trimmed before toInt, so " 75 " is accepted. "abc" or "101" restores 50 and sends
// nothing.
void TfrmAdjustContrast::SendField() {
    bool number = false;
    const int value = edContrast_->text().trimmed().toInt(&number);
    if (!number || value < 0 || value > kMaximum) {
        position_ = kInitial;
        edContrast_->setText(QString::number(kInitial));
        return;
    }
    // position_ follows the field even when no callback was given.
    position_ = value;
    if (setContrast_) {
        setContrast_(value);
    }
}
