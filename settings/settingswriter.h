// SPDX-License-Identifier: MIT
// The one writer of the stored settings: each value stored at once, and how a failure is told.
#pragma once

#include <QString>
#include <functional>

enum class Setting;

class SettingsWriter
{
public:
    // Stores a value at once; the control that holds it keeps its value whatever happens. Outside
    // a batch a failure is shown in the error box at once.
    void write(Setting key, const QString &value);

    // A batch of writes, such as the start-up load's. A store that cannot be written fails every
    // write alike: the first failure is handed to report, and the batch's later writes are not
    // tried (each could wait a second for the store's lock).
    void beginBatch(std::function<void(const QString &)> report);
    // The store has failed the batch's owner already and the owner has said so: a failing write
    // of the batch would only repeat it.
    void storeFailureReported() { m_quiet = true; }
    bool batchWriteFailed() const { return m_batchFailed; }
    void endBatch();

private:
    std::function<void(const QString &)> m_report;
    bool m_inBatch = false;
    bool m_batchFailed = false;
    bool m_quiet = false;
};
