// SPDX-License-Identifier: MIT
// An application-wide filter over the XInput 2 pointer events Qt reads: a button reported
// elsewhere than the pointer last moved is moved back there, event and root positions alike.
#include "pointerjumps.h"

#include "x11display.h"
#include "desktop/x11/pointertrail.h"
#include "desktop/sway/swaymove.h"
#include "util/logcategories.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace {

// A device event's positions are 16.16 fixed point.
QPointF fromFixed(xcb_input_fp1616_t x, xcb_input_fp1616_t y)
{
    return {x / 65536.0, y / 65536.0};
}

// Pressed, released and moved share one layout, entered and left another; both carry the device
// and the positions under the same names.
template<typename Event>
void takeWherePointerMoved(Event *event, PointerTrail::Event kind, PointerTrail &trail)
{
    const QPointF root = fromFixed(event->root_x, event->root_y);
    const QPointF at = trail.takenAt(kind, event->deviceid, root);
    if (at == root)
        return;
    const qint32 dx = qRound(at.x() * 65536.0) - event->root_x;
    const qint32 dy = qRound(at.y() * 65536.0) - event->root_y;
    event->root_x += dx;
    event->root_y += dy;
    event->event_x += dx;
    event->event_y += dy;
}

class PointerJumpFilter : public QAbstractNativeEventFilter
{
public:
    explicit PointerJumpFilter(quint8 opcode) : m_opcode(opcode) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto *event = static_cast<xcb_ge_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC || event->extension != m_opcode)
            return false;
        switch (event->event_type) {
        case XCB_INPUT_BUTTON_PRESS:
            takeWherePointerMoved(reinterpret_cast<xcb_input_button_press_event_t *>(event),
                                  PointerTrail::Event::Pressed, m_trail);
            break;
        case XCB_INPUT_BUTTON_RELEASE:
            takeWherePointerMoved(reinterpret_cast<xcb_input_button_release_event_t *>(event),
                                  PointerTrail::Event::Released, m_trail);
            break;
        case XCB_INPUT_MOTION:
            takeWherePointerMoved(reinterpret_cast<xcb_input_motion_event_t *>(event), PointerTrail::Event::Moved,
                                  m_trail);
            break;
        case XCB_INPUT_ENTER:
            takeWherePointerMoved(reinterpret_cast<xcb_input_enter_event_t *>(event), PointerTrail::Event::Entered,
                                  m_trail);
            break;
        case XCB_INPUT_LEAVE:
            takeWherePointerMoved(reinterpret_cast<xcb_input_leave_event_t *>(event), PointerTrail::Event::Left,
                                  m_trail);
            break;
        default:
            break;
        }
        return false;
    }

private:
    quint8 m_opcode;
    PointerTrail m_trail;
};

} // namespace

namespace {

// XWayland names its outputs XWAYLAND0, XWAYLAND1, ...; no other X server does.
bool XWaylandServer(xcb_connection_t *c)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    bool xwayland = false;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem && !xwayland; xcb_screen_next(&screen)) {
        xcb_randr_get_screen_resources_current_reply_t *resources = xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, screen.data->root), nullptr);
        if (!resources)
            continue;
        const xcb_randr_output_t *outputs = xcb_randr_get_screen_resources_current_outputs(resources);
        const int count = xcb_randr_get_screen_resources_current_outputs_length(resources);
        for (int i = 0; i < count && !xwayland; ++i) {
            xcb_randr_get_output_info_reply_t *output = xcb_randr_get_output_info_reply(
                c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr);
            if (!output)
                continue;
            const QByteArray name(reinterpret_cast<const char *>(xcb_randr_get_output_info_name(output)),
                                  xcb_randr_get_output_info_name_length(output));
            xwayland = name.startsWith("XWAYLAND");
            std::free(output);
        }
        std::free(resources);
    }
    return xwayland;
}

} // namespace

void KeepClicksWherePointerMoved()
{
    xcb_connection_t *c = X11Display::connection();
    if (!c)
        return;
    // The misplaced click is XWayland's under sway; elsewhere the filter would only stand between
    // every other X server's events and Qt.
    if (!UnderSway() || !XWaylandServer(c)) {
        qCInfo(lcPointer) << "clicks are taken where the X server reports them";
        return;
    }
    const xcb_query_extension_reply_t *input = xcb_get_extension_data(c, &xcb_input_id);
    if (input && input->present) {
        // Lives as long as the program, as the application it filters for.
        static PointerJumpFilter filter(input->major_opcode);
        qGuiApp->installNativeEventFilter(&filter);
        qCInfo(lcPointer) << "clicks are taken where the pointer last moved (XWayland under sway)";
    }
}
