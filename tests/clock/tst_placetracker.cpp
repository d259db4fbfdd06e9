// SPDX-License-Identifier: MIT
// Whose doing a place is: the window's events as window managers (and none) send them, and what
// the tracker moves and stores in answer.
#include "clock/placetracker.h"

#include <QRegularExpression>
#include <QTest>

// Each row is a script of events and the list of answers it must bring. The tracker's moves are
// merely written down, so a window manager that obeys, refuses or interferes is played by the
// "moved" events of the script.
class TestPlaceTracker : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
};

namespace {

QPoint point(const QString &text)
{
    // Expects exactly the "x,y" form; a text without a comma has no second part to read.
    const QStringList xy = text.split(QLatin1Char(','));
    return {xy.at(0).toInt(), xy.at(1).toInt()};
}

// "x,y WxH" rectangles separated by "|".
QList<QRect> screens(const QString &text)
{
    QList<QRect> list;
    for (const QString &screen : text.split(QLatin1Char('|'))) {
        // Splitting at the bar leaves blanks around each rectangle, and a leading one would shift
        // the parts. Once trimmed, "0,0 1024x768" falls into "0,0", "1024" and "768".
        const QStringList parts = screen.trimmed().split(QRegularExpression(QStringLiteral("[ x]")));
        const QPoint at = point(parts.at(0));
        list.append(QRect(at.x(), at.y(), parts.at(1).toInt(), parts.at(2).toInt()));
    }
    return list;
}

// The reverse of point(), so that actions read in the same form as events.
QString text(QPoint p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

const QString OneScreen = QStringLiteral("screens 0,0 1024x768");
const QString TwoScreens = QStringLiteral("screens 0,0 1024x768 | 1024,0 1024x768");
// openbox maps a window briefly at the origin before its frame is known.
const QStringList OpenboxMapsAt424 = {"shown", "moved 0,0", "settled", "moved 424,104", "framed 4,28,4,4", "settled"};

// Used for runs of equal events and of equal answers alike.
QStringList repeated(const QString &event, int times)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list << event;
    return list;
}

} // namespace

void TestPlaceTracker::answers_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("actions");

    // Ends with the window framed and settled at the designed place, so rows that add to it start
    // from a quiet state.
    const QStringList designed = QStringList{OneScreen, "place 424,104"} + OpenboxMapsAt424;
    // Every wait for a frame but the last asks to be told again.
    const QStringList unframedWait = repeated("settled", 8);
    // One fewer than the pauses above: the eighth ends the wait, and what it brings depends on
    // where the window stands by then.
    const QStringList unframedAgain = repeated("again", 7);

    // The first pause comes before the frame is known and asks for another; the second finds the
    // window where it was asked to be. Neither the origin nor (424, 104) is stored, as neither is
    // the user's doing.
    QTest::newRow("framed where asked: nothing stored")
        << designed << QStringList{"move 424,104", "again"};
    // Only the last position of the drag is stored, and the second pause does not store it again.
    QTest::newRow("the user's drag is stored once it settles")
        << designed + QStringList{"moved 500,300", "moved 700,500", "settled", "settled"}
        << QStringList{"move 424,104", "again", "store 700,500"};
    // No pause follows the drag, so hiding the window has to store the place itself.
    QTest::newRow("a drag let go of just before the window is hidden")
        << designed + QStringList{"moved 50,60", "hidden"} << QStringList{"move 424,104", "again", "store 50,60"};
    // The position (0, 0) belongs to the mapping, not to the user. The pause that arrives after
    // hiding brings no answer at all.
    QTest::newRow("hidden while still being mapped stores nothing")
        << QStringList{OneScreen, "place 424,104", "shown", "moved 0,0", "hidden", "settled"}
        << QStringList{"move 424,104"};

    // Before the frame is known, room is kept for one that adds 8 by 32 to the client's 200 by
    // 160. That gives 208 by 192 and so 1024 - 208 = 816 and 768 - 192 = 576. The real frame has
    // the same size, so no second move is needed.
    QTest::newRow("stored beyond the screen is pulled on with room for a frame, not stored")
        << QStringList{OneScreen, "place 1500,900", "shown", "moved 816,576", "framed 4,28,4,4", "settled"}
        << QStringList{"move 816,576"};
    // The frame adds 20 by 50, which makes the window 220 by 210. The place that fits is then 1024
    // - 220 = 804 and 768 - 210 = 558, corrected at the first pause after the frame is known.
    QTest::newRow("a frame larger than guessed: the whole of it pulled on once known")
        << QStringList{OneScreen, "place 816,576", "shown", "moved 816,576", "framed 10,40,10,10", "settled",
                       "moved 804,558", "settled"}
        << QStringList{"move 816,576", "move 804,558", "again"};

    // sway centres a floating window it maps and draws no frame the window could know of.
    const QStringList swayMaps = QStringList{OneScreen, "place 424,104", "shown", "moved 412,304"} + unframedWait;
    // Seven pauses just ask to be told again. The eighth gives up on a frame, finds the window at
    // (412, 304) and repeats the request.
    QTest::newRow("mapped elsewhere, unframed: asked again once the wait for a frame is over")
        << swayMaps + QStringList{"moved 424,104", "settled"}
        << QStringList{"move 424,104"} + unframedAgain + QStringList{"move 424,104", "again"};
    // With setFrameless there is no frame to wait for, so the repeated request comes without the
    // seven extra rounds.
    QTest::newRow("a window manager known to draw no frame: asked again at the first pause")
        << QStringList{OneScreen, "frameless", "place 424,104", "shown", "moved 412,304", "settled", "moved 424,104",
                       "settled", "moved 30,40", "settled"}
        << QStringList{"move 424,104", "move 424,104", "again", "store 30,40"};
    QTest::newRow("unframed: the user's move is stored")
        << swayMaps + QStringList{"moved 424,104", "settled", "moved 30,40", "settled"}
        << QStringList{"move 424,104"} + unframedAgain + QStringList{"move 424,104", "again", "store 30,40"};
    // The window passes through the requested place on its way. Reaching it settles the request,
    // so what follows counts as the user's even without a pause in between.
    QTest::newRow("asked again and granted: a drag begun before it settles is the user's")
        << swayMaps + QStringList{"moved 424,104", "moved 500,200", "moved 674,304", "settled"}
        << QStringList{"move 424,104"} + unframedAgain + QStringList{"move 424,104", "again", "store 674,304"};
    // The request is repeated once and then dropped, or the two sides would go on for ever. The
    // insisted place (412, 304) is not stored, but a later move away from it is.
    QTest::newRow("asked again in vain: left where the window manager insists, only the user's move stored")
        << swayMaps + QStringList{"settled", "settled", "moved 600,300", "settled"}
        << QStringList{"move 424,104"} + unframedAgain + QStringList{"move 424,104", "again", "store 600,300"};
    // The window is already where it was asked to be, so the end of the wait brings no second
    // move.
    QTest::newRow("no window manager: mapped where asked, the user's move stored")
        << QStringList{OneScreen, "place 424,104", "shown", "moved 424,104"} + unframedWait
               + QStringList{"moved 300,300", "settled"}
        << QStringList{"move 424,104"} + unframedAgain + QStringList{"store 300,300"};

    // (428, 132) is the old place plus the frame's left 4 and top 28. Taking it for the user's
    // move would store it and let the window creep with each showing.
    QTest::newRow("shown again a frame's width off: put back where it was")
        << designed + QStringList{"hidden", "shown", "moved 428,132", "framed 4,28,4,4", "settled", "moved 424,104",
                                  "settled"}
        << QStringList{"move 424,104", "again", "move 424,104", "again"};

    // Settled wholly on the right-hand screen, which starts at x = 1024.
    const QStringList onRight = {TwoScreens, "place 1500,200", "shown", "moved 1500,200", "framed 4,28,4,4", "settled"};
    // The window belongs at 1024 - 208 = 816. The window manager first puts it at 1004, which
    // leaves most of it off the screen, so the first pause asks for 816 again.
    QTest::newRow("right-hand screen unplugged: the whole frame on the one left, nothing stored")
        << onRight + QStringList{"screens changed 0,0 1024x768", "moved 1004,200", "settled", "moved 816,200",
                                 "settled", "settled"}
        << QStringList{"move 1500,200", "move 816,200", "again", "move 816,200", "again"};
    // The window stays at 1004, yet the pauses after the repeated request bring no further move.
    QTest::newRow("unplugged, the window manager does not let go of it: asked once more, not for ever")
        << onRight + QStringList{"screens changed 0,0 1024x768", "moved 1004,200", "settled", "settled", "settled"}
        << QStringList{"move 1500,200", "move 816,200", "again", "move 816,200", "again"};
    // The move to 1004 arrives before the reason for it is known. As a place is stored only after
    // a pause or on hiding, the change of screens comes in time to show that it was not the
    // user's.
    QTest::newRow("unplugged, the window manager pulls it on first: still nothing stored")
        << onRight + QStringList{"moved 1004,200", "screens changed 0,0 1024x768", "moved 816,200", "settled"}
        << QStringList{"move 1500,200", "move 816,200", "again"};
    // The change must not end the mapping early, or (412, 304) would be taken for the user's
    // choice instead of being answered with a second request.
    QTest::newRow("screens changed while being mapped: the wait for the frame and the asking again still come")
        << QStringList{OneScreen, "place 424,104", "shown", "moved 0,0", "screens changed 0,0 1024x768 | 1024,0 1024x768",
                       "settled", "moved 412,304", "framed 4,28,4,4", "settled", "moved 424,104", "settled"}
        << QStringList{"move 424,104", "again", "move 424,104", "again"};
    // The window lies wholly on the screen that remains, so there is no move.
    QTest::newRow("a screen changed that the window is not on: it stays")
        << onRight + QStringList{"screens changed 1024,0 1024x768", "settled"}
        << QStringList{"move 1500,200", "again"};
    QTest::newRow("a screen unplugged while hidden: pulled on when shown again")
        << onRight + QStringList{"hidden", "screens changed 0,0 1024x768", "shown", "moved 1500,200",
                                 "framed 4,28,4,4", "settled", "moved 816,200", "settled"}
        << QStringList{"move 1500,200", "move 816,200", "again"};
    // Once the pull to (816, 200) has been granted and has settled, the tracker must go back to
    // treating moves as the user's.
    QTest::newRow("the user's move after the program's pull is stored")
        << onRight + QStringList{"screens changed 0,0 1024x768", "moved 816,200", "settled", "moved 10,20", "settled"}
        << QStringList{"move 1500,200", "move 816,200", "again", "store 10,20"};
}

void TestPlaceTracker::answers()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, actions);

    QStringList done;
    // The callbacks record what they are told and send nothing back, so no event reaches the
    // tracker but those in the script.
    PlaceTracker tracker({[&](QPoint p) { done << "move " + text(p); }, [&](QPoint p) { done << "store " + text(p); }});
    // The size without a frame; the limits in the rows above are worked out from it.
    tracker.setClientSize(QSize(200, 160));
    for (const QString &event : events) {
        bool again = false;
        // All that follows the first blank, so rectangles with blanks inside stay whole.
        const QString argument = event.section(QLatin1Char(' '), 1);
        // Must be tested before "screens ", which is a prefix of it and would take the word
        // "changed" for part of a rectangle.
        if (event.startsWith("screens changed "))
            again = tracker.screensChanged(screens(event.section(QLatin1Char(' '), 2)));
        else if (event.startsWith("screens "))
            tracker.setScreens(screens(argument));
        else if (event.startsWith("place "))
            tracker.placeAt(point(argument));
        else if (event == "frameless")
            tracker.setFrameless(true);
        else if (event == "shown")
            tracker.shown();
        else if (event == "hidden")
            tracker.hidden();
        else if (event.startsWith("moved "))
            tracker.moved(point(argument));
        else if (event.startsWith("framed ")) {
            // The four numbers are left, top, right and bottom, in the order QMargins takes them.
            const QStringList m = argument.split(QLatin1Char(','));
            tracker.framed(QMargins(m.at(0).toInt(), m.at(1).toInt(), m.at(2).toInt(), m.at(3).toInt()));
        } else if (event == "settled")
            again = tracker.settled();
        else
            QFAIL(qPrintable("unknown event: " + event));
        // Noted after the call, so it follows any move or store the same event caused.
        if (again)
            done << "again";
    }
    // Compares the whole list, so an extra, absent or misplaced answer fails as well as a wrong
    // one.
    QCOMPARE(done, actions);
}

// The tracker is driven by plain calls, so neither a display nor a window manager is needed.
QTEST_GUILESS_MAIN(TestPlaceTracker)
#include "tst_placetracker.moc"
