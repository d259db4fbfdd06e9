// SPDX-License-Identifier: MIT
// A private configuration folder for each test of the settings store, and what its file holds.
#pragma once

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class StoreTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    }

protected:
    QString storeFile() const { return m_dir->filePath(QStringLiteral("Varnholt/VarnholtTickora 1.0.conf")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// A file's bytes as they are on the disk now.
inline QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}
