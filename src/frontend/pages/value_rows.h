#pragma once

class QLabel;
class QWidget;

// A shown value and the caption label that names it (the label whose buddy it is) are
// enabled and shown together.
QLabel* CaptionOf(const QWidget& page, const QWidget& value);
void SetValueRowEnabled(const QWidget& page, QWidget& value, bool enabled);
void SetValueRowVisible(const QWidget& page, QWidget& value, bool visible);
