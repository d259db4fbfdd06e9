// SPDX-License-Identifier: MIT
// Reaches the store from a process of its own: writes every setting over and over until it is
// killed (the store test kills it mid-write); given a name and a value, writes that one setting
// once; given "--read", prints what a read of the store finds.
#include "settings/settingsfile.h"
#include "settings/settingsreplace.h"
#include "util/tickoraerror.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        qputenv("XDG_CONFIG_HOME", argv[1]);
    const char *names[] = {"RESET", "BColor", "Extern", "Pic", "Fontsize", "statusbar", "stayontop", "TColor", "textborder"};
    if (argc == 3 && qstrcmp(argv[2], "--read") == 0) {
        const Dop1::StoredValues stored = Dop1::ReadSettings();
        for (const char *name : names)
            std::printf("%s=%s\n", name, qPrintable(stored.value(QLatin1String(name))));
        return 0;
    }
    if (argc > 3) {
        try {
            Dop1::WriteSetting(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        } catch (const StoreError &error) {
            std::printf("%s\n", qPrintable(error.message()));
            return 1;
        }
        return 0;
    }
    // Every value near the longest line a store holds: a write takes a while to be killed in, and
    // the moment it takes its lock is a small part of it.
    const QString longValue = QString(60000, QLatin1Char('v'));
    for (int round = 0;; ++round) {
        for (const char *name : names)
            Dop1::WriteSetting(QLatin1String(name), longValue + QString::number(round));
    }
}
