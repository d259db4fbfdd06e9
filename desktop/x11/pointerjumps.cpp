// SPDX-License-Identifier: MIT
// An application-wide filter over the XInput 2 pointer events Qt reads: a button reported
// elsewhere than the pointer last moved is moved back there, event and root positions alike.
#include "pointerjumps.h"

#include "clock/pointertrail.h"
#include "x11display.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// XInput 2 event types, and where a device event's fields lie as xcb hands it over: xcb puts
// the full sequence number at byte 32, ahead of the positions, which are 16.16 fixed point.
constexpr quint16 XIButtonPress = 4;
constexpr quint16 XIButtonRelease = 5;
constexpr quint16 XIMotion = 6;
constexpr quint16 XIEnter = 7;
constexpr quint16 XILeave = 8;
constexpr int DeviceAt = 10;
constexpr int RootXAt = 36;
constexpr int RootYAt = 40;
constexpr int EventXAt = 44;
constexpr int EventYAt = 48;

qint32 fixed(const quint8 *bytes, int at)
{
    qint32 value;
    memcpy(&value, bytes + at, sizeof value);
    return value;
}

void setFixed(quint8 *bytes, int at, qint32 value)
{
    memcpy(bytes + at, &value, sizeof value);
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
        PointerTrail::Event kind;
        switch (event->event_type) {
        case XIButtonPress: kind = PointerTrail::Event::Pressed; break;
        case XIButtonRelease: kind = PointerTrail::Event::Released; break;
        case XIMotion: kind = PointerTrail::Event::Moved; break;
        case XIEnter: kind = PointerTrail::Event::Entered; break;
        case XILeave: kind = PointerTrail::Event::Left; break;
        default: return false;
        }
        auto *bytes = reinterpret_cast<quint8 *>(event);
        quint16 device;
        memcpy(&device, bytes + DeviceAt, sizeof device);
        const qint32 rootX = fixed(bytes, RootXAt);
        const qint32 rootY = fixed(bytes, RootYAt);
        const QPointF root(rootX / 65536.0, rootY / 65536.0);
        const QPointF at = m_trail.takenAt(kind, device, root);
        if (at != root) {
            const qint32 dx = qRound(at.x() * 65536.0) - rootX;
            const qint32 dy = qRound(at.y() * 65536.0) - rootY;
            setFixed(bytes, RootXAt, rootX + dx);
            setFixed(bytes, RootYAt, rootY + dy);
            setFixed(bytes, EventXAt, fixed(bytes, EventXAt) + dx);
            setFixed(bytes, EventYAt, fixed(bytes, EventYAt) + dy);
        }
        return false;
    }

private:
    quint8 m_opcode;
    PointerTrail m_trail;
};

} // namespace

void KeepClicksWherePointerMoved()
{
    xcb_connection_t *c = X11Display::connection();
    if (!c)
        return;
    static const char name[] = "XInputExtension";
    xcb_query_extension_reply_t *reply
        = xcb_query_extension_reply(c, xcb_query_extension(c, sizeof name - 1, name), nullptr);
    if (reply && reply->present) {
        // Lives as long as the program, as the application it filters for.
        static PointerJumpFilter filter(reply->major_opcode);
        qGuiApp->installNativeEventFilter(&filter);
    }
    free(reply);
}
