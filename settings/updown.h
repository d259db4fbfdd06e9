// SPDX-License-Identifier: MIT
// A spinner of two arrow buttons, not linked to any edit: only its click reports a new position.
#pragma once

#include <QWidget>

class QToolButton;

class UpDown : public QWidget
{
    Q_OBJECT
public:
    UpDown(int min, int max, int position, QWidget *parent = nullptr);

    int position() const { return m_position; }
    // Clamped to the range; runs no handler.
    void setPosition(int position);
    // An arrow held down stops stepping until it is pressed again.
    void letGo();

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    // The user stepped the spinner and its position changed.
    void clicked(bool up);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void step(int delta);

    int m_min;
    int m_max;
    int m_position;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};
