// SPDX-License-Identifier: MIT
// The clock window's view: the last frame, drawn into the window's own pixels as it is painted.
#pragma once

#include "framecomposer.h"

#include <QImage>
#include <QWidget>

// Draws the last frame it was given over the picture holders: a repaint draws that same frame
// again. Until the first frame it is transparent, so the first picture shows.
class ClockView : public QWidget
{
public:
    explicit ClockView(QWidget *parent);

    void showFrame(const FrameInput &input);
    // Lets go of the frame and what it was made from; the view is transparent again.
    void clearFrame();
    // The frame as it is painted, of the view's size; null before the first frame.
    QImage frame() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FrameInput m_input;
    QImage m_background;
    // Written by a const frame(): the laid-out text is what is shown, however it is read.
    mutable FrameCache m_text;
    bool m_hasFrame = false;
};
