// SPDX-License-Identifier: MIT
// The one writer of the stored settings.
#include "settingswriter.h"

#include "util/errorbox.h"
#include "util/settingsstore.h"
#include "storedsettings.h"
#include "util/tickoraerror.h"

void SettingsWriter::write(Setting key, const QString &value)
{
    if (m_inBatch && m_batchFailed)
        return;
    try {
        Dop1::WriteSetting(StoredSettings::name(key), value);
    } catch (const TickoraError &error) {
        if (!m_inBatch) {
            ShowStandardError(error.message());
            return;
        }
        m_batchFailed = true;
        if (!m_quiet)
            m_report(error.message());
    }
}

void SettingsWriter::beginBatch(std::function<void(const QString &)> report)
{
    m_report = std::move(report);
    m_inBatch = true;
    m_batchFailed = false;
    m_quiet = false;
}

void SettingsWriter::endBatch()
{
    m_report = nullptr;
    m_inBatch = false;
    m_batchFailed = false;
    m_quiet = false;
}
