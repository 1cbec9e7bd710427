#pragma once

#include <functional>

class QWidget;

// Calls onEdit whenever the user (not the program) changes one of the page's inputs: picks a
// list item, types into a field or clicks a check box or radio button.
void WatchUserEdits(QWidget* page, const std::function<void()>& onEdit);
