/*
 * Draws each primitive as the style underneath does; then, only for the frame of a focused item
 * view or text edit, outlines that frame in the palette's highlight colour.
 */
#include "frontend/focus_frame_style.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOption>
#include <QTextEdit>

TFocusFrameStyle::TFocusFrameStyle(const QString& key) : QProxyStyle(key) {}

void TFocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool scrolledView = qobject_cast<const QAbstractItemView*>(widget) ||
                              qobject_cast<const QPlainTextEdit*>(widget) ||
                              qobject_cast<const QTextEdit*>(widget);
    if (element != PE_Frame || !scrolledView || !(option->state & State_HasFocus)) {
        return;
    }
    // Over the frame's own line, so that nothing moves when the focus comes.
    painter->save();
    painter->setPen(option->palette.color(QPalette::Highlight));
    painter->setBrush(Qt::NoBrush);
    // Shrunk by one pixel at right and bottom so the one-pixel pen stays inside the rect: a 100×50
    // frame at 0,0 is outlined from 0,0 to 99,49.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
