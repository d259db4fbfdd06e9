// SPDX-License-Identifier: MIT
// The address list of the settings window, refilled from a read of the computer's own addresses.
#pragma once

#include <QObject>

class LocalAddressLookup;
class QListWidget;

class AddressList : public QObject
{
    Q_OBJECT
public:
    AddressList(QListWidget *list, QObject *parent = nullptr);

    // Starts a new read; the list is rebuilt from scratch when it answers, and emptied when
    // it fails.
    void refresh();

private:
    QListWidget *m_list;
    LocalAddressLookup *m_lookup;
};
