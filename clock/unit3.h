// SPDX-License-Identifier: MIT
// The clock window: the small always-on-top window in which the beat reading bounces.
#pragma once

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "backgrounds.h"
#include "clocktick.h"
#include "placetracker.h"

class QLabel;
class QStatusBar;

class Desktop;
class ClockView;
struct FrameInput;

class TForm3 : public QWidget
{
    Q_OBJECT
public:
    // The desktop moves the window where it does not let the window move itself, and keeps it
    // out of the taskbar; the tick reads the time from the wall clock unless a test hands in a
    // source of its own.
    explicit TForm3(Desktop &desktop, const TimeSource &time = WallClock(), QWidget *parent = nullptr);
    ~TForm3() override;

    // The clock's own tick, which the settings window's timer drives.
    ClockTick &tick() { return m_tick; }

    // Outer size, frame and caption included; while the window manager has not framed the
    // window yet, with the frame it had last.
    QSize outerSize() const;

    // The background of a list index (Backgrounds::picture), held until the next call or
    // until the window is hidden.
    const QImage &background(int index, const QString &picturePath, QSize drawable);
    void hidePictureHolders();

    // Shows or hides the status bar, changing the window height by the bar's.
    void setStatusBarShown(bool shown);
    void setStatusText(const QString &text);
    // The reading as screen readers hear the clock view.
    void setReadingName(const QString &reading);
    QWidget *view() const;

    // Puts a frame on screen. Only what it is made from is kept (the background shared with its
    // owner, the drawn text): the view draws it as it is painted, over the view's whole size.
    void showFrame(const FrameInput &input);
    // The frame as the view shows it, of the view's size; null before the first frame and after
    // the window has been hidden.
    QImage frame() const;

    void setVisible(bool visible) override;

    // Puts the window at a stored place, or at the designed one when there is none; either is
    // kept wholly on the screens there are, frame and title bar included.
    void placeAt(std::optional<QPoint> stored);

signals:
    // The window has been shown: the tick that sleeps while nobody sees it is needed again.
    void shown();
    // The user has moved the window and let go of it: its outer top-left corner.
    void placeChanged(QPoint place);
    // The program's menu is asked for over the clock (right-click, menu key or Shift+F10).
    void menuRequested(QPoint globalPos);

public:

    QLabel *Image1 = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *Image5 = nullptr;
    QLabel *Image6 = nullptr;
    QLabel *Image7 = nullptr;
    QLabel *Image8 = nullptr;
    QLabel *Image9 = nullptr;
    QLabel *Label6 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    // The frame the window manager gave the window, or the last one it had; none before that.
    QMargins knownFrame() const;
    void placeSettled();
    void moveWindow(QPoint place);
    void watchScreens();
    void FormResize();

    Desktop &m_desktop;
    Backgrounds m_backgrounds;
    ClockView *m_view = nullptr;
    mutable QMargins m_frameMargins;
    PlaceTracker m_tracker;
    // Moves come in bursts while the user drags and while the window manager maps the window
    // (briefly at 0,0, before its frame is known): the place is read once they have settled.
    QTimer m_placeSettle;
    // Screens come and go in bursts too, and a screen going is announced before it has gone.
    QTimer m_screensChanged;
    // Made last and gone first: it works with the controls above.
    ClockTick m_tick;
};
