// SPDX-License-Identifier: MIT
// A settings window and a clock window on a private store, with the error box watched.
#pragma once

#include "util/errorbox.h"
#include "tests/desktop/desktopstandin.h"
#include "clock/clocktick.h"
#include "settings/unit1.h"
#include "clock/unit3.h"

#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <sys/fsuid.h>
#include <unistd.h>

struct FormsFixture
{
    FormsFixture()
    {
        // The store is in the configuration folder; a fixture made inside another one's life
        // gives the other its folder back when it ends.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        ErrorBox::instance().setInteractive(false);
        TrayTip.clear();
        about = std::make_unique<QDialog>();
        form3 = std::make_unique<TForm3>(desktop);
        // Not started: the tests drive the timers' handlers themselves.
        form1 = std::make_unique<TForm1>(*about, *form3, desktop);
    }

    // Shows the settings window until its first paint has handed over to the clock, then closes
    // the clock again: both windows as a test about later visits expects them.
    void passFirstPaint()
    {
        form1->show();
        QTRY_VERIFY(form1->isHidden());
        QVERIFY(form3->isVisible());
        form3->hide();
    }

    // The settings window shown again after the first paint, active as the user opened it.
    void showSettings()
    {
        passFirstPaint();
        form1->show();
        form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form1.get()));
    }

    QString storePath() const { return dir.filePath(QStringLiteral("Varnholt/VarnholtTickora 1.0.conf")); }

    void writeStore(const QByteArray &contents) const
    {
        QDir().mkpath(dir.filePath(QStringLiteral("Varnholt")));
        QFile file(storePath());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(contents);
    }

    // A file where the store's folder belongs: nobody, root included, can write the store.
    void blockStore() const
    {
        QFile::remove(storePath());
        QDir(dir.filePath(QStringLiteral("Varnholt"))).removeRecursively();
        QFile blocker(dir.filePath(QStringLiteral("Varnholt")));
        blocker.open(QIODevice::WriteOnly);
    }

    // A store that can be read but not written: the file and its folder are read-only. Root
    // writes anyway, so as root the file-system checks are made as another user until the
    // fixture ends.
    void makeStoreReadOnly()
    {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadOther | QFileDevice::ExeOther);
        QFile::setPermissions(dir.filePath(QStringLiteral("Varnholt")),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther);
        QFile::setPermissions(storePath(), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        if (::getuid() == 0) {
            ::setfsgid(65534);
            ::setfsuid(65534);
            fsuidChanged = true;
        }
    }

    ~FormsFixture()
    {
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
        if (fsuidChanged) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
        QFile::setPermissions(dir.filePath(QStringLiteral("Varnholt")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    bool fsuidChanged = false;
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir dir;
    QSignalSpy errors{&ErrorBox::instance(), &ErrorBox::shown};
    // Offscreen there is no tray or window manager to ask: the stand-in keeps what was asked.
    DesktopStandIn desktop;
    // The settings window goes first, as in the program.
    std::unique_ptr<QDialog> about;
    std::unique_ptr<TForm3> form3;
    std::unique_ptr<TForm1> form1;
};

// Runs action once the next modal dialog is up; tests use it to answer colour and file dialogs.
// An action that answers false is tried again on the next poll (a file dialog may not accept
// before it has read its folder).
template <typename Dialog, typename Action>
void whenDialogOpens(Action action)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        bool done = true;
        if constexpr (std::is_same_v<decltype(action(dialog)), bool>)
            done = action(dialog);
        else
            action(dialog);
        if (done) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
}
