// SPDX-License-Identifier: MIT
// A colour panel holding a colour value (0x00BBGGRR); setting it runs no handler.
#pragma once

#include "util/colorvalue.h"

#include <QFrame>

class ColorPanel : public QFrame
{
    Q_OBJECT
public:
    explicit ColorPanel(quint32 color, QWidget *parent = nullptr) : QFrame(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setAutoFillBackground(true);
        setColor(color);
    }

    quint32 color() const { return m_color; }
    void setColor(quint32 color)
    {
        m_color = color;
        QPalette p = palette();
        p.setColor(QPalette::Window, ColorFromValue(color));
        setPalette(p);
    }

private:
    quint32 m_color = 0;
};
