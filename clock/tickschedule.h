// SPDX-License-Identifier: MIT
// When the tick runs next: each frame while the clock is on screen, else when the reading changes.
#pragma once

#include <QtGlobal>

namespace TickSchedule {

// A clock on screen moves its text one step a frame, twenty frames a second.
constexpr int FrameMs = 50;

// Every text the tick writes follows the time source's whole second: the reading, the status
// lines and the tip change nowhere else (a second is more than a hundredth of a beat, so the
// reading moves on at every one). Woken a little past the turn, the tick always finds the new
// second, even where the wall clock runs a touch faster than the timers' own clock.
constexpr int PastTheTurnMs = 2;

// Milliseconds from the given instant of the time source (milliseconds since the epoch) until
// the tick is to run again; never more than a second and a little, so that a clock set forward
// or back, or a zone changed, shows within a second.
int msUntilNextRun(qint64 nowMs, bool clockShown);

} // namespace TickSchedule
