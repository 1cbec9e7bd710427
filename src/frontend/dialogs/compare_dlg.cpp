/*
 * Shows, in a three-column table, each field where the setup on the pages differs from one chosen
 * reference setup, with a summary line under it. The constructor keeps its own copy of the
 * references, fills the combo box from them and connects its index change to ShowDifferences.
 * ShowDifferences rebuilds the whole table from DiffSetups each time it runs.
 */
#include "frontend/dialogs/compare_dlg.h"

#include <QHeaderView>

#include "model/setup_diff.h"
#include "ui_compare_dlg.h"

namespace {

// The table takes ownership of the new item once setItem receives it.
QTableWidgetItem* Cell(const std::string& text) {
    return new QTableWidgetItem(QString::fromStdString(text));
}

}  // namespace

TCompareDlg::TCompareDlg(const TSensorSetup& pages, std::vector<TCompareReference> references,
                         QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TCompareDlg>()),
      pages_(pages),
      references_(std::move(references)) {
    ui_->setupUi(this);
    for (const TCompareReference& reference : references_) {
        ui_->cbReference->addItem(reference.Caption);
    }
    connect(ui_->cbReference, &QComboBox::currentIndexChanged, this, &TCompareDlg::ShowDifferences);
    // Called directly because the items were added before the connect, so the selection made by
    // the first addItem never reached the slot; with no references the index is -1.
    ShowDifferences(ui_->cbReference->currentIndex());
}

TCompareDlg::~TCompareDlg() = default;

void TCompareDlg::ShowDifferences(int reference) {
    QTableWidget& table = *ui_->twDifferences;
    // clear also drops the header labels, so they are set again for each reference.
    table.clear();
    table.setColumnCount(3);
    // An index of -1 arrives when the combo box is empty.
    if (reference < 0 || reference >= static_cast<int>(references_.size())) {
        table.setRowCount(0);
        ui_->lbSummary->clear();
        return;
    }
    const TCompareReference& chosen = references_[static_cast<size_t>(reference)];
    table.setHorizontalHeaderLabels({"Field", "On the pages", chosen.Caption});
    const std::vector<TSetupDifference> differences = DiffSetups(pages_, chosen.Setup);
    table.setRowCount(static_cast<int>(differences.size()));
    for (int row = 0; row < static_cast<int>(differences.size()); ++row) {
        const TSetupDifference& d = differences[static_cast<size_t>(row)];
        table.setItem(row, 0, Cell(d.Path));
        table.setItem(row, 1, Cell(d.Left));
        table.setItem(row, 2, Cell(d.Right));
    }
    table.horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    // The count picks the wording: 0 gives "No differences.", 1 gives "1 field differs." and 3
    // gives "3 fields differ.".
    ui_->lbSummary->setText(differences.empty() ? QString("No differences.")
                            : differences.size() == 1
                                ? QString("1 field differs.")
                                : QString("%1 fields differ.").arg(differences.size()));
}
