// SPDX-License-Identifier: MIT
// The address list: each finished read of the interfaces replaces the list's lines.
#include "addresslist.h"

#include "localaddresses.h"

#include <QListWidget>

AddressList::AddressList(QListWidget *list, QObject *parent)
    : QObject(parent), m_list(list), m_lookup(new LocalAddressLookup(this))
{
    connect(m_lookup, &LocalAddressLookup::finished, this, [this](const QStringList &addresses) {
        m_list->clear();
        m_list->addItems(addresses);
    });
}

void AddressList::refresh()
{
    m_lookup->refresh();
}
