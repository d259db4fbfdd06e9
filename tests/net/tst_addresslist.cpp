// SPDX-License-Identifier: MIT
// The settings window's address list: its lines are what the last read of the interfaces gave.
#include "net/addresslist.h"

#include "net/localaddresses.h"
#include "netnamespace.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

class TestAddressList : public QObject
{
    Q_OBJECT
private slots:
    void eachAnswerReplacesTheLines();
    void showsTheInterfacesOfTheComputer();

private:
    static QStringList lines(const QListWidget &list)
    {
        QStringList shown;
        for (int row = 0; row < list.count(); ++row)
            shown << list.item(row)->text();
        return shown;
    }
};

// Rebuilt from scratch at each answer: lines that went are gone, and a failed read leaves the
// list empty until the next one.
void TestAddressList::eachAnswerReplacesTheLines()
{
    const QList<QStringList> answers{{"192.0.2.1", "192.0.2.2", "192.0.2.3"}, {}, {"192.0.2.4"}, {"192.0.2.4", "192.0.2.1"}};
    auto next = std::make_shared<std::atomic<int>>(0);
    QListWidget list;
    AddressList addresses(&list);
    auto *lookup = addresses.findChild<LocalAddressLookup *>();
    QVERIFY(lookup);
    lookup->setReader([answers, next] { return answers.value((*next)++); });
    QSignalSpy answered(lookup, &LocalAddressLookup::finished);
    for (int i = 0; i < answers.size(); ++i) {
        addresses.refresh();
        QTRY_COMPARE(answered.count(), i + 1);
        QCOMPARE(lines(list), answers.at(i));
    }
}

// The real read, in a namespace of the test's own: the list shows the links' addresses, not the
// loopback that the host's name may stand for, and follows a link brought up.
void TestAddressList::showsTheInterfacesOfTheComputer()
{
    const QString why = NetNamespace::enter();
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    QString failed = NetNamespace::ip({"link set lo up", NetNamespace::pair("e1", 11, "e2", 12),
                                       "addr add 192.0.2.1/24 dev e1", "addr add 192.0.2.2/24 dev e2", "link set e1 up"});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QListWidget list;
    AddressList addresses(&list);
    QSignalSpy answered(addresses.findChild<LocalAddressLookup *>(), &LocalAddressLookup::finished);
    addresses.refresh();
    QTRY_COMPARE(answered.count(), 1);
    QCOMPARE(lines(list), QStringList{"192.0.2.1"});

    failed = NetNamespace::ip({"link set e2 up"});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    addresses.refresh();
    QTRY_COMPARE(answered.count(), 2);
    QCOMPARE(lines(list), QStringList({"192.0.2.1", "192.0.2.2"}));
}

QTEST_MAIN(TestAddressList)
#include "tst_addresslist.moc"
