// SPDX-License-Identifier: MIT
// Moving a window over sway's command socket, against a stand-in for sway in this very thread.
#include "desktop/sway/swaymove.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <optional>

namespace {

// sway's framing: the magic string, the length and the type of the message, then its body.
QByteArray framed(const QByteArray &body, quint32 type)
{
    QByteArray message("i3-ipc");
    const quint32 header[] = {quint32(body.size()), type};
    message.append(reinterpret_cast<const char *>(header), sizeof header);
    return message + body;
}

enum class Answer { Success, Refusal, None };

// Answers each command as told; served by this thread's event loop only, so it answers only
// while the caller does not hold that thread.
class FakeSway : public QObject
{
public:
    FakeSway(const QString &path, Answer answer) : m_answer(answer)
    {
        m_server.listen(path);
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            QLocalSocket *peer = m_server.nextPendingConnection();
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                m_received += peer->readAll();
                const int headerSize = 6 + 8;
                if (m_received.size() < headerSize)
                    return;
                quint32 length = 0;
                std::memcpy(&length, m_received.constData() + 6, sizeof length);
                if (m_received.size() < headerSize + int(length))
                    return;
                command = m_received.mid(headerSize, int(length));
                if (m_answer == Answer::Success)
                    peer->write(framed(R"([ { "success": true } ])", 0));
                else if (m_answer == Answer::Refusal)
                    peer->write(framed(R"([ { "success": false, "error": "No matching node" } ])", 0));
            });
        });
    }

    QByteArray command;

private:
    QLocalServer m_server;
    Answer m_answer;
    QByteArray m_received;
};

} // namespace

class TestSwayMove : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_socket = m_dir.filePath(QStringLiteral("sway.sock"));
        qputenv("SWAYSOCK", m_socket.toUtf8());
    }

    void cleanup() { qunsetenv("SWAYSOCK"); }

    void movesAndHearsTheAnswerWithoutHoldingTheThread_data()
    {
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<bool>("moved");
        QTest::newRow("right and up") << QPoint(30, -4) << int(Answer::Success)
                                      << QByteArray("[id=7] move right 30 px, move up 4 px") << true;
        QTest::newRow("left only") << QPoint(-12, 0) << int(Answer::Success) << QByteArray("[id=7] move left 12 px")
                                   << true;
        QTest::newRow("down only, refused") << QPoint(0, 9) << int(Answer::Refusal)
                                            << QByteArray("[id=7] move down 9 px") << false;
    }

    void movesAndHearsTheAnswerWithoutHoldingTheThread()
    {
        QFETCH(QPoint, by);
        QFETCH(int, answer);
        QFETCH(QByteArray, command);
        QFETCH(bool, moved);
        QVERIFY(UnderSway());
        FakeSway sway(m_socket, Answer(answer));
        SwayMover mover;
        std::optional<bool> heard;
        mover.moveBy(7, by, [&heard](bool result) { heard = result; });
        // The stand-in answers from this thread's event loop: a mover that waited here for the
        // answer would hear none.
        QVERIFY(!heard);
        QTRY_VERIFY(heard.has_value());
        QCOMPARE(sway.command, command);
        QCOMPARE(*heard, moved);
    }

    void silentSwayCostsASecondOffThisThread()
    {
        FakeSway sway(m_socket, Answer::None);
        SwayMover mover;
        std::optional<bool> heard;
        mover.moveBy(7, QPoint(5, 5), [&heard](bool result) { heard = result; });
        QVERIFY(!heard);
        QTRY_COMPARE(sway.command, QByteArray("[id=7] move right 5 px, move down 5 px"));
        QTRY_VERIFY_WITH_TIMEOUT(heard.has_value(), 5000);
        QCOMPARE(*heard, false);
    }

    void aMoverGoneHearsNothing()
    {
        FakeSway sway(m_socket, Answer::Success);
        bool heard = false;
        {
            SwayMover mover;
            mover.moveBy(7, QPoint(1, 0), [&heard](bool) { heard = true; });
        }
        QTRY_VERIFY(!sway.command.isEmpty());
        // The answer has had time to come back: it found no mover to hear it.
        QTest::qWait(200);
        QVERIFY(!heard);
    }

private:
    QTemporaryDir m_dir;
    QString m_socket;
};

QTEST_GUILESS_MAIN(TestSwayMove)
#include "tst_swaymove.moc"
