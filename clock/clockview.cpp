// SPDX-License-Identifier: MIT
// The clock window's view: holds what the last frame is made from and composes it when painted.
#include "clockview.h"

#include <QPainter>

ClockView::ClockView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClockView::showFrame(const FrameInput &input)
{
    m_input = input;
    // A shallow copy: the owner's picture may be let go of, or the owner gone (the tick goes
    // before the window at the end), before the next paint.
    m_background = input.background ? *input.background : QImage();
    m_input.background = &m_background;
    m_hasFrame = true;
    update();
}

void ClockView::clearFrame()
{
    m_hasFrame = false;
    m_input = FrameInput();
    m_background = QImage();
    m_text.clear();
}

QImage ClockView::frame() const
{
    QImage image;
    if (m_hasFrame)
        ComposeFrame(image, m_input, &m_text);
    return image;
}

void ClockView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_input.size = size();
}

void ClockView::paintEvent(QPaintEvent *)
{
    if (!m_hasFrame)
        return;
    QPainter painter(this);
    ComposeFrame(painter, m_input, &m_text);
}
