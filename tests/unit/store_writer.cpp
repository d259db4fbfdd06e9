// SPDX-License-Identifier: MIT
// Writes to the store from a process of its own: every setting over and over until it is killed
// (the store test kills it mid-write), or, given a name and a value, that one setting once.
#include "util/settingsstore.h"
#include "util/tickoraerror.h"

#include <QCoreApplication>
#include <QSettings>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLocal8Bit(argv[1]));
    if (argc > 3) {
        try {
            Dop1::WriteSetting(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        } catch (const StoreError &error) {
            std::printf("%s\n", qPrintable(error.message()));
            return 1;
        }
        return 0;
    }
    const char *names[] = {"RESET", "BColor", "Extern", "Pic", "Fontsize", "statusbar", "stayontop", "TColor", "textborder"};
    const QString longPath = QString(1 << 20, QLatin1Char('p'));
    for (int round = 0;; ++round) {
        for (const char *name : names) {
            const QString value = QLatin1String(name) == QLatin1String("Extern") ? longPath + QString::number(round)
                                                                                  : QStringLiteral("v%1").arg(round);
            Dop1::WriteSetting(QLatin1String(name), value);
        }
    }
}
