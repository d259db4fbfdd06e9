// SPDX-License-Identifier: MIT
// The one writer of the stored settings: each change stored at once, and how a failure is told.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

enum class Setting;

// Who hears of the writes that fail instead of the error box: the start-up load, which tells
// each of its errors once, at its end.
class WriteFailures
{
public:
    virtual ~WriteFailures() = default;
    // Once the store has failed, nothing more is tried (each write could wait a second for the
    // store's lock, and fail alike).
    virtual bool storeHasFailed() const = 0;
    virtual void writeFailed(const QString &message) = 0;
};

class SettingsWriter
{
public:
    // Stores a value at once and says whether it was stored. A failure is told to whoever
    // hears of them, else shown in the error box at once.
    bool write(Setting key, const QString &value);
    // Several values in one replacement of the store: all of them or none.
    bool write(const QList<QPair<Setting, QString>> &values);

    // Failures go to failures until it is given back with nullptr.
    void tellFailuresTo(WriteFailures *failures) { m_failures = failures; }
    bool failuresTold() const { return m_failures; }

private:
    WriteFailures *m_failures = nullptr;
};
