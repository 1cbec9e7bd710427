#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "model/sensor_setup.h"

namespace Ui {
class TCompareDlg;
}

// A setup the pages can be compared with: the sensor as last retrieved, or a saved setup.
struct TCompareReference {
    QString Caption;
    TSensorSetup Setup;
};

// "Compare Settings": field by field, what differs between the pages and the chosen
// reference, so that a technician sees what an Update would change. Secrets show as stars.
class TCompareDlg final : public QDialog {
    Q_OBJECT
  public:
    TCompareDlg(const TSensorSetup& pages, std::vector<TCompareReference> references,
                QWidget* parent = nullptr);
    ~TCompareDlg() override;

  private:
    void ShowDifferences(int reference);

    std::unique_ptr<Ui::TCompareDlg> ui_;
    TSensorSetup pages_;
    std::vector<TCompareReference> references_;
};
