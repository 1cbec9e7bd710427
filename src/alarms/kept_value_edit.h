#pragma once

#include <QString>

class QLineEdit;

// A number field that remembers the exact value it was shown with. The field shows that
// value rounded; until the user changes the text, the exact value is what it gives back,
// so showing a setup and reading it again loses no precision.
class TKeptValueEdit {
  public:
    explicit TKeptValueEdit(QLineEdit* edit) : edit_(edit) {}

    // Shows the text for the exact value (in whatever units the owner keeps it).
    void Show(double exact, const QString& text);
    // Empties the field and forgets the value.
    void Clear();
    // Puts another text for the same exact value (a change of display unit) without a
    // change notice; a value the user typed stays the user's.
    void Retext(const QString& text);

    // True while the field still shows the text it was shown with.
    bool Kept() const;
    double KeptValue() const { return exact_; }
    QLineEdit* Edit() const { return edit_; }

  private:
    QLineEdit* edit_;
    bool hasShown_ = false;
    double exact_ = 0.0;
    QString shownText_;
};
