// SPDX-License-Identifier: MIT
// Where a click really is: no display needed, so it is tested by a table.
#include "pointertrail.h"

#include "util/logcategories.h"

QPointF PointerTrail::takenAt(Event event, int device, QPointF root)
{
    switch (event) {
    case Event::Moved:
    case Event::Entered:
        m_device = device;
        m_last = root;
        return root;
    case Event::Left:
        // Elsewhere the pointer moves without telling: nothing is known until it comes back.
        m_last.reset();
        return root;
    case Event::Pressed:
    case Event::Released:
        // An X server moves the pointer only with a motion event; a button elsewhere is a jump
        // the pointer the user sees never made.
        if (!m_last || device != m_device || root == *m_last)
            return root;
        qCInfo(lcPointer) << "button at" << root << "though the pointer last moved to" << *m_last
                          << "- taken there";
        return *m_last;
    }
    return root;
}
