// SPDX-License-Identifier: MIT
// Where the clock window is and whose doing that was: fed with the window's events, it moves the
// window where the program wants it and stores a place only when the user has moved it there.
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class PlaceTracker
{
public:
    // Places are the window's outer top-left corner, as far as its frame is known.
    struct Actions
    {
        std::function<void(QPoint)> moveWindow;
        std::function<void(QPoint)> storePlace;
    };

    // Room for a window manager's frame before its real size is known.
    static constexpr QMargins GuessedFrame{4, 28, 4, 4};
    // Without a window manager, or under one that draws no frame, no frame ever comes: the wait
    // for one ends after this many settled bursts of moves.
    static constexpr int MaxUnframedSettles = 8;

    explicit PlaceTracker(Actions actions);

    void setClientSize(QSize size);
    // The window manager draws no frame the window could know of (sway draws its title bar
    // itself): the first pause after mapping is the last, with no wait for a frame.
    void setFrameless(bool frameless);
    // The screens' usable areas; screensChanged() is the same once the window has been shown.
    void setScreens(const QList<QRect> &screens);

    // Puts the window at a stored place, or the designed one: kept wholly on the screens there
    // are. Where the program put it is not stored.
    void placeAt(QPoint wanted);

    void shown();
    // A place the user let go of just before the window was hidden still counts.
    void hidden();
    void moved(QPoint place);
    // The frame the window has now; none while the window manager has drawn none (yet).
    void framed(QMargins frame);
    // Moves have stopped for a while. True when the tracker wants to hear of it once more after
    // the next pause, even if nothing moves in between.
    bool settled();
    // True likewise: the moves that follow are the program's and the window manager's.
    bool screensChanged(const QList<QRect> &screens);

private:
    enum class Phase {
        Hidden,
        // Shown, the window manager not done with it yet.
        Mapping,
        // Put back where the program wanted it after the window manager had put it elsewhere.
        AskedAgain,
        // The screens changed under the window: where it ends up is not the user's doing.
        Rearranging,
        // Any move from here on is the user's.
        Settled,
    };

    QSize outerSize(QMargins frame) const;
    // With the frame only once the window is known to be framed now.
    QSize currentOuterSize() const { return outerSize(m_framedNow ? *m_frame : QMargins()); }
    // Moves the window to target unless it is there already; true when it moved it.
    bool moveUnlessThere(QPoint target);

    Actions m_actions;
    Phase m_phase = Phase::Hidden;
    QList<QRect> m_screens;
    QSize m_clientSize;
    // The last frame a window manager drew, kept across hiding; whether it has drawn one now.
    std::optional<QMargins> m_frame;
    bool m_framedNow = false;
    bool m_frameless = false;
    int m_unframedSettles = 0;
    // Where the window is, and where the program or the user last meant it to be: a settled
    // place elsewhere is the user's move.
    QPoint m_position;
    QPoint m_place;
};
