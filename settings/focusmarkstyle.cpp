// SPDX-License-Identifier: MIT
// A style for the settings window's buttons and address list that marks the keyboard focus.
#include "focusmarkstyle.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

bool keyboardFocus(const QStyleOption *option)
{
    return (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
}

} // namespace

void FocusMarkStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!keyboardFocus(option))
        return;
    if (element == CE_ShapedFrame) {
        // A list marks only its current line, and an empty one nothing at all: the frame does.
        painter->save();
        painter->setPen(option->palette.color(QPalette::Highlight));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    if (element != CE_PushButtonBevel)
        return;
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(*option);
    focus.rect = option->rect.adjusted(3, 3, -3, -3);
    focus.backgroundColor = option->palette.button().color();
    QProxyStyle::drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
}
