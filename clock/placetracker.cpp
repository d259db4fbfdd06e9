// SPDX-License-Identifier: MIT
// Where the clock window is and whose doing that was: no widgets, so it is tested by a table.
#include "placetracker.h"

#include "util/logcategories.h"
#include "placement.h"

PlaceTracker::PlaceTracker(Actions actions) : m_actions(std::move(actions)) {}

void PlaceTracker::setClientSize(QSize size)
{
    m_clientSize = size;
}

void PlaceTracker::setFrameless(bool frameless)
{
    m_frameless = frameless;
}

void PlaceTracker::setScreens(const QList<QRect> &screens)
{
    m_screens = screens;
}

QSize PlaceTracker::outerSize(QMargins frame) const
{
    return m_clientSize.grownBy(frame);
}

bool PlaceTracker::moveUnlessThere(QPoint target)
{
    m_place = target;
    if (m_position == target)
        return false;
    m_actions.moveWindow(target);
    return true;
}

void PlaceTracker::placeAt(QPoint wanted)
{
    m_place = Placement::keptOnScreens(wanted, outerSize(m_frame.value_or(GuessedFrame)), m_screens);
    m_actions.moveWindow(m_place);
}

void PlaceTracker::shown()
{
    m_phase = Phase::Mapping;
    m_framedNow = false;
    m_unframedSettles = 0;
}

void PlaceTracker::hidden()
{
    if (m_phase == Phase::Settled && m_position != m_place) {
        m_place = m_position;
        m_actions.storePlace(m_place);
    }
    m_phase = Phase::Hidden;
}

void PlaceTracker::moved(QPoint place)
{
    m_position = place;
    // Granted: what moves it from here on is the user, who may not wait for the moves to settle.
    if (m_phase == Phase::AskedAgain && place == m_place)
        m_phase = Phase::Settled;
}

void PlaceTracker::framed(QMargins frame)
{
    m_framedNow = !frame.isNull();
    if (m_framedNow)
        m_frame = frame;
}

bool PlaceTracker::settled()
{
    switch (m_phase) {
    case Phase::Hidden:
        return false;
    case Phase::Mapping: {
        // A window manager may frame the window without moving it, so no move tells of it.
        if (!m_framedNow && !m_frameless && ++m_unframedSettles < MaxUnframedSettles)
            return true;
        // Mapped: where the program wanted it, and now that the real frame is known (or known to
        // be none), the whole of it on a screen. Some window managers put a window elsewhere
        // when they map it (centred, say), or a frame's width off when it is shown again.
        const QPoint target = Placement::keptOnScreens(
            m_place, currentOuterSize(), m_screens);
        if (moveUnlessThere(target)) {
            qCInfo(lcPlace) << "mapped at" << m_position << "instead of" << target << "- asked again";
            m_phase = Phase::AskedAgain;
            return true;
        }
        m_phase = Phase::Settled;
        return false;
    }
    case Phase::AskedAgain:
        // What the window manager made of the second asking is its last word: taken as it is.
        if (m_position != m_place)
            qCInfo(lcPlace) << "the window manager keeps the window at" << m_position;
        m_place = m_position;
        m_phase = Phase::Settled;
        return false;
    case Phase::Rearranging: {
        // The window manager may have pulled the window only partly onto the screens left.
        const QPoint target = Placement::keptOnScreens(
            m_position, currentOuterSize(), m_screens);
        // Asked once more, not for ever: a window manager may not let go of it.
        m_phase = moveUnlessThere(target) ? Phase::AskedAgain : Phase::Settled;
        return m_phase == Phase::AskedAgain;
    }
    case Phase::Settled:
        if (m_position == m_place)
            return false;
        m_place = m_position;
        m_actions.storePlace(m_place);
        return false;
    }
    return false;
}

bool PlaceTracker::screensChanged(const QList<QRect> &screens)
{
    m_screens = screens;
    if (m_phase == Phase::Hidden || m_phase == Phase::Mapping)
        return false;
    // From the place the window had before, not from where the window manager may already have
    // pulled it: that is not the user's.
    const QPoint target = Placement::keptOnScreens(
        m_place, currentOuterSize(), m_screens);
    if (target != m_place)
        qCInfo(lcPlace) << "screens changed: the window goes to" << target << "- nothing stored";
    m_phase = Phase::Rearranging;
    moveUnlessThere(target);
    return true;
}
