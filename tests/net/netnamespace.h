// SPDX-License-Identifier: MIT
// A network namespace of the test's own, with links that iproute2's ip makes in it.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sched.h>

namespace NetNamespace {

// Moves the calling thread, and the threads and processes it starts from then on, into a new
// namespace whose only link is a loopback that is down; what an earlier call made goes with the
// namespace it left. Empty when that worked, the reason why not otherwise.
inline QString enter()
{
    if (unshare(CLONE_NEWNET) != 0)
        return QStringLiteral("cannot make a network namespace of the test's own (%1); it takes root")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// Runs ip's commands in one batch, in the namespace of the calling thread. Empty when all went
// through, ip's complaint otherwise.
inline QString ip(const QStringList &commands)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ip"), {QStringLiteral("/usr/sbin"),
                                                                                 QStringLiteral("/sbin"),
                                                                                 QStringLiteral("/usr/bin"),
                                                                                 QStringLiteral("/bin")});
    if (program.isEmpty())
        return QStringLiteral("iproute2's ip is missing (scripts/setup.sh installs it)");
    QProcess ip;
    ip.setProcessChannelMode(QProcess::MergedChannels);
    ip.start(program, {QStringLiteral("-batch"), QStringLiteral("-")});
    ip.write(commands.join(QLatin1Char('\n')).toUtf8() + '\n');
    ip.closeWriteChannel();
    if (!ip.waitForFinished(60000))
        return QStringLiteral("ip did not finish: ") + ip.errorString();
    if (ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0)
        return QStringLiteral("ip failed: ") + QString::fromLocal8Bit(ip.readAll());
    return {};
}

// The command that makes a pair of virtual links joined to each other, each with the given
// interface index, which sets its place among the interfaces.
inline QString pair(const QString &name, int index, const QString &peer, int peerIndex)
{
    return QStringLiteral("link add %1 index %2 type veth peer name %3 index %4")
        .arg(name)
        .arg(index)
        .arg(peer)
        .arg(peerIndex);
}

} // namespace NetNamespace
