#pragma once

#include <QString>

class TfrmMain;

// Waits for a device (at most a few seconds), saves a picture of the window and ends.
void ScheduleScreenshot(TfrmMain& window, const QString& file);
// Waits for a device, runs a Retrieve through the Retrieve button, saves a picture of every
// Setup tab that is shown ("setup-<tab>.png" in the folder), of the keyboard focus on the first
// tab's first text field ("quorvane-keyboard-focus.png") and of the option dialogs
// ("dialog-<name>.png") and ends.
void ScheduleTabScreenshots(TfrmMain& window, const QString& folder);
