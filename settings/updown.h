// SPDX-License-Identifier: MIT
// A spinner of two arrow buttons, not linked to any edit: only its click reports a new position.
#pragma once

#include <QWidget>

class QToolButton;

// The spinner takes the keyboard focus and shows it with a frame round both arrows. Up and Down
// step it by one, Page Up and Page Down by PageStep; a key held down holds its arrow down, which
// steps on as a held arrow does. Screen readers know it as a spin button with its position as
// its value.
class UpDown : public QWidget
{
    Q_OBJECT
public:
    // A quarter of the font sizes' range (8 to 30): five presses cross it, yet each one still
    // lands on a size a user can tell from the last.
    static constexpr int PageStep = 5;

    UpDown(int min, int max, int position, QWidget *parent = nullptr);

    int position() const { return m_position; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    // Clamped to the range; runs no handler.
    void setPosition(int position);
    // An arrow held down, by the mouse or by a key, stops stepping until it is pressed again.
    void letGo();
    // The user's step, clamped: the arrows', the keys' and a screen reader's way in. At a limit
    // it changes nothing and runs nothing.
    void stepBy(int delta);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    // Whether the focus frame is drawn: the spinner has the focus, and the keyboard has moved the
    // focus in its window (as the desktop's styles mark the other controls' focus).
    bool showsFocus() const;

signals:
    // The user stepped the spinner and its position changed.
    void clicked(bool up);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // A screen reader hears of every change of the position, made by the user or not.
    void tellReaders();
    // The arrow a key holds down goes up again, without a step of its own.
    void releaseKey();
    void updateArrows();

    int m_min;
    int m_max;
    int m_position;
    // The key that holds an arrow down, and the step that arrow takes for it; none: 0.
    int m_heldKey = 0;
    int m_heldStep = 0;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};
