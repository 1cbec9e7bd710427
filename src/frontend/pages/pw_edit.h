#pragma once

#include <QLineEdit>

// An edit for a secret (pass phrase, key, password). Its text is masked with "*"; the mask
// comes back whenever the field gains or loses the focus. A key pressed while the field is
// empty, or while its whole text is selected (which is cleared first), lifts the mask, so a
// new entry can be checked while it is typed; a text already there is never shown.
class TPWEdit final : public QLineEdit {
    Q_OBJECT
  public:
    explicit TPWEdit(QWidget* parent = nullptr);

    bool Masked() const { return echoMode() == QLineEdit::Password; }

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void SetMasked(bool masked);
};
