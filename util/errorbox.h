// SPDX-License-Identifier: MIT
// The standard error box: every error that reaches the user is shown through here.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <utility>

// The application title: the caption of the program's message boxes.
inline const QString ApplicationTitle = QStringLiteral("Varnholt Tickora");

// The message as the box shows it: a full stop is added when the last character sorts after '.'.
QString StandardErrorText(const QString &message);

class QMessageBox;

class ErrorBox : public QObject
{
    Q_OBJECT
public:
    static ErrorBox &instance();

    // Shows the box without waiting for it, so that the clock goes on ticking under it. There is
    // one box at a time: what fails while it is open (a store that refuses every change of a held
    // spinner) is added to it, each message once, and one OK closes it.
    void show(const QString &message);

    // Tests turn the box off and watch the signal instead.
    void setInteractive(bool interactive) { m_interactive = interactive; }

signals:
    void shown(const QString &text);

private:
    ErrorBox() = default;
    bool m_interactive = true;
    QPointer<QMessageBox> m_open;
    QStringList m_openMessages;
};

void ShowStandardError(const QString &message);

// What the user is told of an error: the program's own message, else the library's text.
QString ErrorMessage(const std::exception &error);

// Runs a handler's body: an error it raises goes to the standard error box and the program goes
// on. Qt must never see an exception leave a slot (its signals are not exception-safe): the
// settings window connects every handler of its own through here, and the session bus's calls run
// through here too; the other windows' few slots raise nothing. Events that throw are caught as a
// last resort where the application delivers them. A handler that expects an error and has a
// better answer for it catches it itself: the tick shows an error repeated on every tick once, the
// settings' writer reports a failed write of the start-up load once, at the load's end.
template <typename Body>
void ReportingErrors(Body &&body)
{
    try {
        std::forward<Body>(body)();
    } catch (const std::exception &error) {
        ShowStandardError(ErrorMessage(error));
    }
}
