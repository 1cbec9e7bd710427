#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

// "Adjust Display Contrast": every click of Set or of the arrows sends the field's percentage
// at once through the callback; a value outside 0 to 100 puts the arrows back to 50 instead.
class TfrmAdjustContrast : public QDialog {
    Q_OBJECT
  public:
    using SetContrastFn = std::function<void(int percent)>;
    explicit TfrmAdjustContrast(SetContrastFn setContrast, QWidget* parent = nullptr);

    int Position() const { return position_; }
    // The arrows' clicks: the field moves by one step, then it is sent.
    void StepUp() { Step(kStep); }
    void StepDown() { Step(-kStep); }
    void SetClicked() { SendField(); }

    static constexpr int kStep = 2;
    static constexpr int kInitial = 50;

  private:
    void Step(int delta);
    void SendField();

    SetContrastFn setContrast_;
    QLineEdit* edContrast_;
    int position_ = kInitial;
};
