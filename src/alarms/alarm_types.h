#pragma once

#include <QString>
#include <functional>

// Shows a warning box with the text; the window passes its message box, tests record.
using TWarningBox = std::function<void(const QString&)>;
