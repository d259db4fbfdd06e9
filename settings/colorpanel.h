// SPDX-License-Identifier: MIT
// A colour panel holding a colour value (0x00BBGGRR); setting it runs no handler, but says so.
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
        if (color == m_color && m_shown)
            return;
        m_color = color;
        m_shown = true;
        QPalette p = palette();
        p.setColor(QPalette::Window, ColorFromValue(color));
        setPalette(p);
        emit colorChanged(color);
    }

signals:
    void colorChanged(quint32 color);

private:
    bool m_shown = false;
    quint32 m_color = 0;
};
