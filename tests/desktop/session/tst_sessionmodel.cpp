// SPDX-License-Identifier: MIT
// The session model: which tray holds the icon, whether it is shown, and when the item is
// registered again, for the orders in which real logins bring the bus, the watcher, the hosts and
// the XEmbed tray, and take them away.
#include "desktop/session/sessionmodel.h"

#include <QtTest>

// Runs a table of event sequences against the model and compares three answers after each: the
// tray chosen, whether the icon is shown, and whether the item should be registered now. Each row
// is a string of words that feed() turns into calls on a fresh model, in the order written, so the
// order of the words is what a row tests. The answers are read once, after the last word; states
// passed through on the way go unchecked, which is why longer sequences have shorter rows beside
// them. The metatype declaration lets the tray value travel through the test table as a column.
Q_DECLARE_METATYPE(SessionModel::Tray)

namespace {

// One event a word: the table reads like the log of a login.
void feed(SessionModel &model, const QString &events)
{
    // The empty string of the first row must give no words. Without SkipEmptyParts it would split
    // into one empty word, which matches no event and ends in the failure at the bottom.
    const QStringList words = events.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        // Whole words are compared, so "host" does not catch "host-gone". The arguments are tied
        // together: "host" and "host-gone" name the same service, "host2" another, while
        // "watcher-owner" and "shell" both pass :1.7 and "shell-elsewhere" passes :1.9. Changing
        // one of these strings alone changes what the rows mean.
        if (word == QLatin1String("bus"))
            model.busConnected();
        else if (word == QLatin1String("bus-lost"))
            model.busLost();
        else if (word == QLatin1String("watcher"))
            model.watcherAppeared();
        else if (word == QLatin1String("watcher-gone"))
            model.watcherGone();
        else if (word == QLatin1String("says-host"))
            model.watcherSaysHost(true);
        else if (word == QLatin1String("says-no-host"))
            model.watcherSaysHost(false);
        else if (word == QLatin1String("watcher-window"))
            model.watcherShowsWindow(true);
        else if (word == QLatin1String("host"))
            model.hostNameOwned(QStringLiteral("org.kde.StatusNotifierHost-17"));
        else if (word == QLatin1String("host2"))
            model.hostNameOwned(QStringLiteral("org.freedesktop.StatusNotifierHost-23"));
        else if (word == QLatin1String("host-gone"))
            model.hostNameGone(QStringLiteral("org.kde.StatusNotifierHost-17"));
        else if (word == QLatin1String("registering"))
            model.itemRegistering();
        else if (word == QLatin1String("registered"))
            model.itemRegistered();
        else if (word == QLatin1String("refused"))
            model.itemRefused();
        else if (word == QLatin1String("dropped"))
            model.itemDropped();
        else if (word == QLatin1String("withdrawn"))
            model.itemWithdrawn();
        else if (word == QLatin1String("watcher-owner"))
            model.watcherOwner(QStringLiteral(":1.7"));
        else if (word == QLatin1String("shell"))
            model.shellOwner(QStringLiteral(":1.7"));
        else if (word == QLatin1String("shell-elsewhere"))
            model.shellOwner(QStringLiteral(":1.9"));
        else if (word == QLatin1String("shell-gone"))
            model.shellOwner(QString());
        else if (word == QLatin1String("xembed"))
            model.xembedTray(true);
        else if (word == QLatin1String("xembed-gone"))
            model.xembedTray(false);
        else
            QFAIL(qPrintable(QStringLiteral("unknown event ") + word));
    }
}

} // namespace

class TestSessionModel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this with answers() by the _data suffix and runs answers() once for each row,
    // so the two names must change together.
    void answers_data();
    void answers();
};

void TestSessionModel::answers_data()
{
    using Tray = SessionModel::Tray;
    // The column names must match the QFETCH names in answers(), and each row streams its values
    // in this order and with these types; a mismatch shows up when the test runs, not when it
    // compiles.
    QTest::addColumn<QString>("events");
    QTest::addColumn<Tray>("tray");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("registerNow");

    QTest::newRow("nothing yet") << "" << Tray::None << false << false;
    QTest::newRow("a bus without a tray") << "bus" << Tray::None << false << false;
    // A watcher is enough to ask for registration; a host is not needed for that. The tray stays
    // None because nothing would draw the icon yet.
    QTest::newRow("a watcher: register at once") << "bus watcher" << Tray::None << false << true;
    // Once registration is under way the request is withdrawn, so a caller that asks again before
    // the reply does not register twice.
    QTest::newRow("registering, no host yet") << "bus watcher registering" << Tray::None << false << false;
    QTest::newRow("registered, no host yet: not seen") << "bus watcher registering registered" << Tray::None << false
                                                       << false;
    QTest::newRow("host, then the item taken") << "bus watcher host registering registered" << Tray::StatusNotifier
                                               << true << false;
    // The tray is chosen before the icon is visible: a host is there, so StatusNotifier is picked,
    // but shown waits for "registered".
    QTest::newRow("host, item still on its way") << "bus watcher host registering" << Tray::StatusNotifier << false
                                                 << false;
    // GNOME Shell's AppIndicator extension: the watcher is the shell's own connection, with no host
    // name and no window; the shell offers an XEmbed tray as well, which must not show a second icon.
    QTest::newRow("the desktop shell is its own watcher and says a host")
        << "bus watcher watcher-owner shell says-host registering registered" << Tray::StatusNotifier << true << false;
    QTest::newRow("the desktop shell is its own watcher and an XEmbed tray: one icon, ours")
        << "bus xembed watcher watcher-owner shell says-host registering registered" << Tray::StatusNotifier << true
        << false;
    // The owners differ, :1.7 for the watcher and :1.9 for the shell, so "says-host" has nothing
    // to back it and the XEmbed tray keeps the icon although the item is registered.
    QTest::newRow("the shell's name on another connection: the watcher's word alone")
        << "bus xembed watcher watcher-owner shell-elsewhere says-host registering registered" << Tray::XEmbed << true
        << false;
    QTest::newRow("the shell gone from the bus") << "bus xembed watcher watcher-owner shell says-host registering "
                                                    "registered shell-gone"
                                                 << Tray::XEmbed << true << false;
    // The second "watcher" discards the owner learned before. Until another "watcher-owner"
    // arrives the match with :1.7 no longer counts, so the icon falls back to XEmbed while
    // registration is asked for again.
    QTest::newRow("a new watcher, not yet known to be the shell's")
        << "bus xembed watcher watcher-owner shell says-host registering registered watcher" << Tray::XEmbed << true
        << true;
    // GNOME Shell's AppIndicator extension now and then drops an item as it takes it.
    QTest::newRow("dropped by the watcher: registered anew") << "bus watcher host registering registered dropped"
                                                             << Tray::StatusNotifier << false << true;
    // A drop counts only against an item that was taken. Here the registration is still under way,
    // so no second one is asked for.
    QTest::newRow("dropped before it was taken: nothing to take back")
        << "bus watcher host registering dropped" << Tray::StatusNotifier << false << false;
    // Four rounds of registered and dropped: the sequence registers again after the first three,
    // and after the fourth the model gives up on this watcher and leaves the icon to XEmbed, even
    // though the host is still there.
    QTest::newRow("dropped again and again: turned away after three times")
        << "bus xembed watcher host registering registered dropped registering registered dropped registering "
           "registered dropped registering registered dropped"
        << Tray::XEmbed << true << false;
    QTest::newRow("three drops, then a new watcher: registered with it")
        << "bus watcher host registering registered dropped registering registered dropped registering registered "
           "dropped watcher"
        << Tray::StatusNotifier << false << true;
    // The icon removed and added again: the watcher has let go of it and is asked anew.
    QTest::newRow("taken, then withdrawn: registered anew") << "bus watcher host registering registered withdrawn"
                                                            << Tray::StatusNotifier << false << true;
    QTest::newRow("watcher late") << "bus xembed-gone watcher host registering registered" << Tray::StatusNotifier
                                  << true << false;
    // Registration stands while no host is present, so a late host makes the icon visible without
    // registering again.
    QTest::newRow("host late") << "bus watcher registering registered host" << Tray::StatusNotifier << true << false;
    QTest::newRow("host gone") << "bus watcher host registering registered host-gone" << Tray::None << false << false;
    // Hosts are tracked by name: "host-gone" removes the one ending in 17, and the one ending in
    // 23 keeps the tray.
    QTest::newRow("one of two hosts gone") << "bus watcher host host2 registering registered host-gone"
                                           << Tray::StatusNotifier << true << false;
    QTest::newRow("watcher gone") << "bus watcher host registering registered watcher-gone" << Tray::None << false
                                  << false;
    QTest::newRow("watcher gone and back: register again")
        << "bus watcher host registering registered watcher-gone watcher host" << Tray::StatusNotifier << false << true;
    // No "watcher-gone" comes between the two watchers here; the second appearance alone must void
    // the old registration. The host seen earlier still counts.
    QTest::newRow("watcher taken over by a new owner: register again")
        << "bus watcher host registering registered watcher" << Tray::StatusNotifier << false << true;
    QTest::newRow("watcher back, taken again")
        << "bus watcher host registering registered watcher-gone watcher host registering registered"
        << Tray::StatusNotifier << true << false;
    QTest::newRow("bus gone") << "bus watcher host registering registered bus-lost" << Tray::None << false << false;
    // After "bus-lost" the later "watcher" and "host" change nothing until a new "bus", as the
    // next row shows by adding that one word.
    QTest::newRow("bus gone: its watcher's events count no more")
        << "bus watcher host registering registered bus-lost watcher host" << Tray::None << false << false;
    QTest::newRow("bus gone and back: register again")
        << "bus watcher host registering registered bus-lost bus watcher host" << Tray::StatusNotifier << false << true;
    QTest::newRow("refused: not again with the same watcher") << "bus watcher host registering refused" << Tray::None
                                                              << false << false;
    QTest::newRow("refused, an XEmbed tray takes it") << "bus xembed watcher host registering refused" << Tray::XEmbed
                                                      << true << false;
    // The host named before the refusal is still known, so the new watcher brings back both the
    // tray and the request to register.
    QTest::newRow("refused, tried again with a new watcher")
        << "bus watcher host registering refused watcher-gone watcher" << Tray::StatusNotifier << false << true;
    // A refusal is also lifted by "says-host". The tray stays None all the same, since the
    // watcher's word without a host name or a window does not count as a host.
    QTest::newRow("refused, tried again once a host registers")
        << "bus watcher registering refused says-host" << Tray::None << false << true;
    QTest::newRow("watcher says host, no host name, no window: gone panel")
        << "bus watcher says-host registering registered" << Tray::None << false << false;
    // Differs from the row above by "watcher-window" alone, which is what makes the watcher's word
    // count.
    QTest::newRow("watcher says host, its process shows a window")
        << "bus watcher says-host watcher-window registering registered" << Tray::StatusNotifier << true << false;
    QTest::newRow("watcher's host unregistered") << "bus watcher says-host watcher-window registering registered says-no-host"
                                                 << Tray::None << false << false;
    // A watcher that answers its host question with an error says no host, and is there all the same.
    QTest::newRow("watcher's answer an error: still registered with") << "bus watcher says-no-host" << Tray::None
                                                                     << false << true;
    // A host name owned on the bus outweighs the watcher's denial.
    QTest::newRow("watcher's answer an error, a host on the bus: shown")
        << "bus watcher host says-no-host registering registered" << Tray::StatusNotifier << true << false;
    QTest::newRow("an XEmbed tray alone") << "xembed" << Tray::XEmbed << true << false;
    QTest::newRow("XEmbed tray late") << "bus xembed" << Tray::XEmbed << true << false;
    QTest::newRow("XEmbed tray gone") << "bus xembed xembed-gone" << Tray::None << false << false;
    QTest::newRow("both: one icon, over the bus") << "bus xembed watcher host registering registered"
                                                  << Tray::StatusNotifier << true << false;
    // StatusNotifier takes precedence as soon as it is chosen, so the XEmbed icon is already given
    // up while the item waits to be taken; for that time no icon is shown.
    QTest::newRow("both, item on its way: no second icon meanwhile") << "xembed bus watcher host registering"
                                                                     << Tray::StatusNotifier << false << false;
    // The item remains registered with the watcher, so nothing is asked for although the icon has
    // moved to XEmbed.
    QTest::newRow("both, host gone: back to XEmbed") << "bus xembed watcher host registering registered host-gone"
                                                     << Tray::XEmbed << true << false;
    QTest::newRow("both, bus gone: back to XEmbed") << "bus xembed watcher host registering registered bus-lost"
                                                    << Tray::XEmbed << true << false;
    QTest::newRow("watcher events without a bus are ignored") << "watcher host registering registered" << Tray::None
                                                              << false << false;
}

void TestSessionModel::answers()
{
    QFETCH(QString, events);
    QFETCH(SessionModel::Tray, tray);
    QFETCH(bool, shown);
    QFETCH(bool, registerNow);
    // A new model for each row, so drops, refusals and owners from one sequence cannot leak into
    // the next.
    SessionModel model;
    feed(model, events);
    // QCOMPARE returns from the function on a mismatch, so a wrong tray hides the two answers
    // below it for that row.
    QCOMPARE(model.tray(), tray);
    QCOMPARE(model.iconShown(), shown);
    QCOMPARE(model.shouldRegister(), registerNow);
}

// The model is driven by direct calls, so the test runs without an application object or an event
// loop.
QTEST_APPLESS_MAIN(TestSessionModel)
#include "tst_sessionmodel.moc"
