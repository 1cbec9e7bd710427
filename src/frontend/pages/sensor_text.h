#pragma once

#include <QString>
#include <string>

class QLineEdit;

// Texts the sensor holds as single bytes (ID user and location, channel names and units)
// are shown as Latin-1 and can be typed only with characters that have a single-byte form.
QString SensorBytesToText(const std::string& bytes);
std::string TextToSensorBytes(const QString& text);
// Refuses characters without a single-byte form as they are typed or pasted.
void AcceptSensorBytesOnly(QLineEdit* edit);

// How a text field's bytes are read: single bytes (Latin-1), or UTF-8 for the wide texts
// (descriptions).
enum class TTextForm { SingleByte, Utf8 };

// A text field that gives back the bytes it showed until the user edits them, so padding and
// bytes the field cannot show survive an Update without edits.
class TSensorTextField {
  public:
    // A single-byte field accepts only characters with a single-byte form.
    explicit TSensorTextField(QLineEdit* edit, TTextForm form = TTextForm::SingleByte);

    void Show(const std::string& bytes);
    void Clear();
    std::string Value() const;
    QLineEdit* Edit() const { return edit_; }

  private:
    QString ToText(const std::string& bytes) const;
    std::string ToBytes(const QString& text) const;

    QLineEdit* edit_;
    TTextForm form_;
    std::string shownBytes_;
    QString shownText_;
};
