// SPDX-License-Identifier: MIT
// A spinner of two arrow buttons with a clamped position and no wrap.
#include "updown.h"

#include <QToolButton>

// Arrow clicks move a position kept inside its range, and the widget reports a step only when the
// position really changed, while a position set from code is stored silently. Neither the arrows
// nor the widget take the keyboard focus.
UpDown::UpDown(int min, int max, int position, QWidget *parent)
    : QWidget(parent), m_min(min), m_max(max), m_position(qBound(min, position, max))
{
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *button : {m_up, m_down}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
    }
    setFocusPolicy(Qt::NoFocus);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setPosition(int position)
{
    m_position = qBound(m_min, position, m_max);
}

void UpDown::letGo()
{
    m_up->setDown(false);
    m_down->setDown(false);
}

void UpDown::step(int delta)
{
    const int next = qBound(m_min, m_position + delta, m_max);
    // At the upper end another click or auto-repeat gives the same clamped value, so no signal
    // goes out.
    if (next == m_position)
        return;
    m_position = next;
    emit clicked(delta > 0);
}

void UpDown::resizeEvent(QResizeEvent *)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower arrow takes an odd pixel: height 25 splits into 12 and 13.
    m_down->setGeometry(0, half, width(), height() - half);
}
