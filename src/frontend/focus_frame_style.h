#pragma once

#include <QProxyStyle>

// The style of both programs: the one Qt picks (Fusion on a plain desktop), which marks the
// focused button, box, field, slider or tab, plus a frame in the highlight colour around a
// focused list, table or text list, whose focus it leaves unmarked.
class TFocusFrameStyle final : public QProxyStyle {
    Q_OBJECT
  public:
    // key: the name of the style underneath.
    explicit TFocusFrameStyle(const QString& key);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
