// SPDX-License-Identifier: MIT
// A style for the settings window's buttons and address list that marks the keyboard focus.
#pragma once

#include <QProxyStyle>

// The desktop's style shows a button's focus with the same outline it gives the default button,
// so the Clock button (the default) looked the same with and without it, and it marks no focus on
// a list's frame. A focus frame inside the button and a highlighted frame round the list, drawn
// where the keyboard put the focus, tell them apart.
class FocusMarkStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
