// SPDX-License-Identifier: MIT
// One command over sway's socket: its own framing, a magic string, the length and the type.
#include "swaymove.h"

#include "util/logcategories.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QPointer>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <thread>

namespace {

// Turns a distance into sway's own move command, sends it over the socket named by SWAYSOCK and
// reads the answer. moveBy reads the path on the calling thread, then a detached thread runs
// moveWindowBy, which opens one connection per command and closes it again. The outcome goes back
// as a call queued on the application object, where done runs if the mover still lives.
constexpr char Magic[] = "i3-ipc";
constexpr quint32 RunCommand = 0;
// sway answers at once; a socket that does not must not hold up the clock.
constexpr int ReplyWaitMs = 1000;

QByteArray swaySocket()
{
    return qgetenv("SWAYSOCK");
}

// The amount is written without a sign, so the sign picks the word: -5 with "right" and "left"
// gives "move left 5 px".
QString distance(int by, const char *forward, const char *backward)
{
    return QStringLiteral("move %1 %2 px").arg(QLatin1String(by < 0 ? backward : forward)).arg(qAbs(by));
}

// A stream may hand over fewer bytes than asked for, so this reads on until size reaches 0. The
// wait starts afresh with each poll; a timeout, an error or the end of the stream gives false.
bool readFully(int fd, char *data, size_t size)
{
    while (size > 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ReplyWaitMs) != 1)
            return false;
        const ssize_t n = read(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

bool UnderSway()
{
    return !swaySocket().isEmpty();
}

namespace {

bool moveWindowBy(const QByteArray &path, quint32 windowId, QPoint by)
{
    sockaddr_un address{};
    // An equal length is refused too: sun_path must keep room for the terminating zero.
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    QStringList moves;
    if (by.x() != 0)
        moves << distance(by.x(), "right", "left");
    if (by.y() != 0)
        moves << distance(by.y(), "down", "up");
    if (moves.isEmpty())
        return true;
    // Window 7 moved by (10, -4) gives "[id=7] move right 10 px, move up 4 px"; the comma keeps
    // the criterion for the second move.
    const QByteArray command = QStringLiteral("[id=%1] %2").arg(windowId).arg(moves.join(QStringLiteral(", "))).toUtf8();

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // sizeof counts the terminating zero, which is not part of the frame.
    QByteArray message(Magic, sizeof Magic - 1);
    // The length covers the command alone, not the magic string or this header, and goes out in
    // the machine's byte order.
    const quint32 header[] = {quint32(command.size()), RunCommand};
    message.append(reinterpret_cast<const char *>(header), sizeof header);
    message.append(command);
    bool done = false;
    char reply[sizeof Magic - 1 + sizeof header];
    // Without MSG_NOSIGNAL, a socket closed at the other end would raise SIGPIPE and could end the
    // program.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL) == message.size()
        && readFully(fd, reply, sizeof reply)) {
        quint32 length = 0;
        memcpy(&length, reply + sizeof Magic - 1, sizeof length);
        // The cap keeps a huge claimed length from becoming a huge allocation.
        QByteArray body(int(qMin<quint32>(length, 4096)), '\0');
        done = readFully(fd, body.data(), size_t(body.size())) && body.contains("\"success\": true");
        if (!done)
            qCInfo(lcPlace) << "sway did not move the window:" << command << body;
    } else {
        qCInfo(lcPlace) << "sway's socket did not answer:" << path;
    }
    close(fd);
    return done;
}

} // namespace

SwayMover::SwayMover(QObject *parent) : QObject(parent) {}

void SwayMover::moveBy(quint32 windowId, QPoint by, std::function<void(bool moved)> done)
{
    const QByteArray path = swaySocket();
    // Taken here, on this object's thread, and only read back there.
    QPointer<SwayMover> self(this);
    std::thread([=] {
        const bool moved = moveWindowBy(path, windowId, by);
        // The application outlives every window; the mover may not.
        if (QCoreApplication *application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(application, [self, moved, done] {
                if (self && done)
                    done(moved);
            });
        }
    }).detach();
}
