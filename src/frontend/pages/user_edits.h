#pragma once

#include <functional>

class QAbstractButton;
class QString;
class QWidget;

// Calls onEdit whenever the user (not the program) changes one of the page's inputs: picks a
// list item, types into a field or clicks a check box or radio button.
void WatchUserEdits(QWidget* page, const std::function<void()>& onEdit);

// A caption that changes with the settings: the control is also named by it.
void SetCaption(QAbstractButton* control, const QString& caption);
