/*
 * Converts between the bytes a sensor stores and the text a line edit shows. Single-byte fields
 * map each byte to one Latin-1 character, and wide fields decode UTF-8. TSensorTextField keeps
 * both the bytes and the text from its last Show, so Value returns those exact bytes until the
 * edit's text differs from them.
 */
#include "frontend/pages/sensor_text.h"

#include <QLineEdit>
#include <QValidator>

namespace {

class TSingleByteValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (QChar c : input) {
            // A character above 0xFF has no Latin-1 byte, so one such character makes the whole
            // input Invalid and the edit refuses the change.
            if (c.unicode() > 0xFF) {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

}  // namespace

QString SensorBytesToText(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string TextToSensorBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

void AcceptSensorBytesOnly(QLineEdit* edit) {
    edit->setValidator(new TSingleByteValidator(edit));
}

TSensorTextField::TSensorTextField(QLineEdit* edit, TTextForm form) : edit_(edit), form_(form) {
    if (form_ == TTextForm::SingleByte) {
        AcceptSensorBytesOnly(edit_);
    }
}

QString TSensorTextField::ToText(const std::string& bytes) const {
    if (form_ == TTextForm::SingleByte) {
        return SensorBytesToText(bytes);
    }
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string TSensorTextField::ToBytes(const QString& text) const {
    return form_ == TTextForm::SingleByte ? TextToSensorBytes(text) : text.toUtf8().toStdString();
}

void TSensorTextField::Show(const std::string& bytes) {
    shownBytes_ = bytes;
    edit_->setText(ToText(bytes));
    // The text is read back from the edit rather than taken from ToText, so Value compares against
    // what the edit itself holds.
    shownText_ = edit_->text();
}

void TSensorTextField::Clear() {
    Show({});
}

std::string TSensorTextField::Value() const {
    // Unchanged text returns the stored bytes, so padding survives. Any edit re-encodes the whole
    // text.
    return edit_->text() == shownText_ ? shownBytes_ : ToBytes(edit_->text());
}
