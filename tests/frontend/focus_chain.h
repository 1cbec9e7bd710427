// Keyboard navigation of a shown window or dialog: Tab, pressed as a user presses it, reaches
// every control once and comes back to the first, in reading order. Shared by the Quorvane and
// Carbelin window tests.
//
// The controls Tab must reach are the visible, enabled widgets with a Tab focus policy; an
// exclusive group of radio buttons is one stop (Qt keeps Tab focus on one of them, the arrows
// move within), a date edit may keep Tab for its sections, and no label is a stop.
//
// Reading order: the controls of one container (group box, tab widget, dialog button box)
// follow each other, and within a container its controls and inner containers go top to
// bottom, left to right, each control read where it and the labels naming it stand. Two items
// are on one row when they share more than a few pixels of height: a tall list beside a column
// of buttons reads first, then the buttons from the top. A container (or window) named in
// TFocusOrder::ByColumns reads down each column first, for groups whose columns read as lists
// of their own.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <algorithm>

struct TFocusOrder {
    // Object names of containers that read down their columns first.
    QStringList ByColumns;
};

namespace focus_chain_detail {

// Tab presses one control may keep for itself (a date edit's sections) before it counts as a
// trap.
constexpr int kMaxPressesInOneControl = 4;
// Items that share no more than this many pixels of height are rows apart (frames of
// neighbouring rows touch).
constexpr int kSharedPixels = 4;

inline QString Name(const QWidget* widget) {
    if (widget == nullptr) {
        return "(nothing)";
    }
    QString name = widget->objectName();
    if (name.isEmpty()) {
        name = widget->accessibleName();
    }
    if (name.isEmpty()) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            name = button->text();
        }
    }
    return QString("%1 \"%2\"").arg(widget->metaObject()->className(), name);
}

inline bool IsContainer(const QWidget* widget) {
    return qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QTabWidget*>(widget) ||
           qobject_cast<const QDialogButtonBox*>(widget);
}

inline QRect RectIn(const QWidget& window, const QWidget* widget) {
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

// Where the item is read: a control together with the labels that name it (a caption above a
// list is read first).
inline QRect ReadingRect(const QWidget& window, const QWidget* item) {
    QRect rect = RectIn(window, item);
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->buddy() == item && label->isVisibleTo(&window)) {
            rect |= RectIn(window, label);
        }
    }
    return rect;
}

// The item of the container that holds the control: the control itself, or the outermost
// container below this one around it; nullptr when the control is not inside.
inline const QWidget* ItemOf(const QWidget* container, const QWidget* control) {
    const QWidget* item = nullptr;
    for (const QWidget* w = control; w != nullptr && w != container; w = w->parentWidget()) {
        if (w == control || IsContainer(w)) {
            item = w;
        }
        if (w->parentWidget() == nullptr) {
            return nullptr;  // not below the container
        }
    }
    return item;
}

// Whether a reads before b: rows top to bottom and left to right along a row, or columns
// left to right and down a column.
inline bool ReadsBefore(const QRect& a, const QRect& b, bool byColumns) {
    if (byColumns) {
        const int overlap = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
        return overlap > kSharedPixels ? a.top() < b.top() : a.left() < b.left();
    }
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return overlap > kSharedPixels ? a.left() < b.left() : a.top() < b.top();
}

inline void CheckContainer(const QWidget& window, const QWidget* container,
                           const QList<QWidget*>& reached, const TFocusOrder& order,
                           QStringList& problems) {
    QList<const QWidget*> items;
    for (const QWidget* control : reached) {
        const QWidget* item = ItemOf(container, control);
        if (item == nullptr || (!items.isEmpty() && items.last() == item)) {
            continue;
        }
        if (items.contains(item)) {
            problems << QString("Tab leaves %1 and comes back to it later").arg(Name(item));
        }
        items << item;
    }
    const bool byColumns = order.ByColumns.contains(container->objectName());
    for (qsizetype i = 0; i < items.size(); ++i) {
        for (qsizetype j = i + 1; j < items.size(); ++j) {
            if (ReadsBefore(ReadingRect(window, items[j]), ReadingRect(window, items[i]),
                            byColumns)) {
                problems << QString("%1 comes after %2 but reads before it")
                                .arg(Name(items[j]), Name(items[i]));
            }
        }
    }
    for (const QWidget* item : std::as_const(items)) {
        if (IsContainer(item)) {
            CheckContainer(window, item, reached, order, problems);
        }
    }
}

}  // namespace focus_chain_detail

// The controls that Tab must reach in the window as it is shown now: visible, enabled, taking
// Tab focus and not handing it to another widget; in the window's focus chain order.
inline QList<QWidget*> TabStops(QWidget& window) {
    QList<QWidget*> stops;
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->focusProxy() == nullptr &&
            w->isVisibleTo(&window) && w->isEnabled() && w->window() == &window) {
            stops << w;
        }
    }
    return stops;
}

// Presses Tab from the window's first stop until the focus comes back to it; the controls in
// the order they took the focus. Problems (a control that keeps Tab) are added.
inline QList<QWidget*> WalkTabChain(QWidget& window, QStringList& problems) {
    using namespace focus_chain_detail;
    QList<QWidget*> reached;
    const QList<QWidget*> stops = TabStops(window);
    if (stops.isEmpty()) {
        return reached;
    }
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window, 1000);
    QWidget* const first = stops.first();
    first->setFocus(Qt::TabFocusReason);
    QWidget* current = first;
    reached << current;
    int keptPresses = 0;
    const qsizetype maxPresses = stops.size() * 3 + 20;
    for (qsizetype press = 0; press < maxPresses; ++press) {
        QTest::keyClick(current, Qt::Key_Tab);
        QWidget* next = window.focusWidget();
        if (next == first && (current != first || stops.size() == 1)) {
            return reached;
        }
        if (next == current) {
            if (++keptPresses > kMaxPressesInOneControl) {
                problems << QString("Tab stays in %1").arg(Name(current));
                return reached;
            }
            continue;
        }
        keptPresses = 0;
        if (next == nullptr) {
            problems << QString("Tab from %1 leaves the window").arg(Name(current));
            return reached;
        }
        if (reached.contains(next)) {
            problems << QString("Tab reaches %1 again before coming back to %2")
                            .arg(Name(next), Name(first));
            return reached;
        }
        reached << next;
        current = next;
    }
    problems << QString("Tab does not come back to %1").arg(Name(first));
    return reached;
}

// Everything wrong with keyboard navigation in the shown window: controls Tab never reaches,
// widgets it reaches that are no stops, traps and controls out of reading order. Empty when
// Tab goes round every control once in reading order.
inline QStringList FocusChainProblems(QWidget& window, const TFocusOrder& order = {}) {
    using namespace focus_chain_detail;
    QStringList problems;
    const QList<QWidget*> reached = WalkTabChain(window, problems);
    const QList<QWidget*> stops = TabStops(window);
    for (QWidget* stop : stops) {
        if (!reached.contains(stop)) {
            problems << QString("Tab never reaches %1").arg(Name(stop));
        }
    }
    for (QWidget* widget : reached) {
        if (!stops.contains(widget)) {
            problems << QString("Tab reaches %1, which takes no Tab focus").arg(Name(widget));
        }
        // A caption or a value shown as a label is read, not operated.
        if (qobject_cast<QLabel*>(widget)) {
            problems << QString("Tab reaches the label %1").arg(Name(widget));
        }
    }
    CheckContainer(window, &window, reached, order, problems);
    return problems;
}

// The reached controls' names in Tab order, for a failure message.
inline QStringList TabOrderNames(QWidget& window) {
    QStringList ignored;
    QStringList names;
    for (QWidget* widget : WalkTabChain(window, ignored)) {
        names << focus_chain_detail::Name(widget);
    }
    return names;
}

// Expects Tab to go round the shown window once in reading order; a failure lists the
// problems and the order Tab took.
inline void ExpectTabGoesRound(QWidget& window, const TFocusOrder& order = {}) {
    const QStringList problems = FocusChainProblems(window, order);
    EXPECT_TRUE(problems.isEmpty())
        << problems.join("\n").toStdString()
        << "\nTab order: " << TabOrderNames(window).join(", ").toStdString();
}
