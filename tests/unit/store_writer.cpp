// Writes every setting over and over until it is killed; the store test kills it mid-write.
#include "dop1.h"

#include <QCoreApplication>
#include <QSettings>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLocal8Bit(argv[1]));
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
