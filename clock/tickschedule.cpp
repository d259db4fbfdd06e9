// SPDX-License-Identifier: MIT
// When the tick runs next.
#include "tickschedule.h"

namespace TickSchedule {

int msUntilNextRun(qint64 nowMs, bool clockShown)
{
    if (clockShown)
        return FrameMs;
    // Counted from the second's start also before 1970, where the instant is negative.
    const qint64 intoSecond = ((nowMs % 1000) + 1000) % 1000;
    return int(1000 - intoSecond) + PastTheTurnMs;
}

} // namespace TickSchedule
