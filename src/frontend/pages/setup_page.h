#pragma once

#include <QWidget>

#include "codecs/setup_validation.h"
#include "model/sensor_setup.h"

// The first rule a page's own controls break before an Update (rules that need the text as
// typed, such as passwords, which are never part of the setup).
struct TControlCheck {
    QString Message;  // empty: every rule holds
    QWidget* Focus = nullptr;
    // The message is a question: Update goes on only when the user agrees.
    bool Question = false;

    bool Failed() const { return !Message.isEmpty(); }
};

// Which of the controls that depend on a device may be used: the setup's fields, the
// operations (Retrieve, Update and the buttons that ask the sensor) and the saved settings.
struct TEditingAllowed {
    bool edit = false;
    bool operate = false;
    bool templates = false;
};

// One tab of the Setup page (Network, Sensor, I/O Definition, ID Info, Radio, Password, CCX
// Blink Mode): it shows the window's setup record, collects the user's edits back into it and
// knows which of its controls holds a field. Value rules live in ValidateSetupValues; a page
// adds only what concerns its controls.
class TSetupPage : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

    // Fills the controls from the setup (lists snap to their nearest entry, with the sensor's
    // own value beside them where the page has such a label).
    virtual void ShowSetup(const TSensorSetup& setup) = 0;
    // Writes the controls' values into the fields of the setup that this page owns; the
    // other fields stay as they are.
    virtual void CollectSetup(TSensorSetup& setup) const = 0;
    // Empties the controls, as before a Retrieve.
    virtual void ClearPage() = 0;
    // Gives the focus to the control of a field that broke a rule; false when the field is
    // not on this page.
    virtual bool FocusField(TSetupField field) = 0;

  signals:
    // The user changed a value ("Modified" in the status bar).
    void Modified();
};
