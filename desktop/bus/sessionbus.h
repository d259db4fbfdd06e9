// SPDX-License-Identifier: MIT
// The session bus joined without ever holding the GUI thread, and joined again when it starts anew.
#pragma once

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>

class QTimer;

namespace SessionBus {

// The session bus's address as the login gave it; empty without one. Read once, before hide().
QString address();

// From here on Qt's own QDBusConnection::sessionBus() finds no bus: its calls block the GUI thread
// for as long as the bus takes (25 s for a stalled one), and its tray would decide once and for
// the whole run whether a StatusNotifierItem tray exists. Call before the application object.
void hide();

// How long one attempt waits for the bus's first answer.
constexpr int AnswerLimitMs = 2000;

// Asks the bus at the address whether it answers, within limitMs; blocks the calling thread.
bool answers(const QString &address, int limitMs = AnswerLimitMs);

// One method call without arguments, asked of a service on a bus.
struct Call
{
    const char *service;
    const char *path;
    const char *interface;
    const char *method;
    // Whether the bus may start the service for the call.
    bool startsService = true;
};

struct Answer
{
    enum Outcome {
        Answered,  // the bus greeted us and the call came back with a return
        Refused,   // no bus there, or the bus or the service said no
        Silent,    // no answer before the deadline
    };
    Outcome outcome = Refused;
    // The return's first string; empty where it carries none.
    QString text;
};

// Asks the bus at the address the call (none: only its greeting) before the deadline, on a
// connection of its own that never waits longer; blocks the calling thread.
Answer ask(const QString &address, const Call *call, QDeadlineTimer deadline);

} // namespace SessionBus

// Joins the session bus at an address on a thread of its own, once it answers: a bus slow or
// stalled at the start is joined when it comes round, a bus that ends is noticed and the one that
// starts anew at the address is joined again, each time as a connection of its own name.
class SessionBusLink : public QObject
{
    Q_OBJECT
public:
    explicit SessionBusLink(const QString &address, QObject *parent = nullptr);
    ~SessionBusLink() override;

    void start();
    // The connection joined now; not connected while there is none.
    QDBusConnection connection() const;
    bool joined() const { return !m_name.isEmpty(); }

    // Waits between attempts grow from the first to the last.
    static constexpr int FirstRetryMs = 250;
    static constexpr int LastRetryMs = 8000;

signals:
    void connected(const QDBusConnection &connection);
    void lost();

private slots:
    void onDisconnected();

private:
    void attempt();
    void onAttempted(const QString &name);

    QString m_address;
    QString m_name;
    int m_generation = 0;
    int m_retryMs = FirstRetryMs;
    bool m_attempting = false;
    bool m_failureLogged = false;
    QTimer *m_retry = nullptr;
};
