// SPDX-License-Identifier: MIT
// The one writer of the stored settings.
#include "settingswriter.h"

#include "util/errorbox.h"
#include "settingsreplace.h"
#include "storedsettings.h"
#include "util/tickoraerror.h"

// Maps setting keys to their store names and hands them over as one replacement of the store, a
// single value travelling as a list of one. A TickoraError ends here as one message and a false
// return.
bool SettingsWriter::write(Setting key, const QString &value)
{
    return write(QList<QPair<Setting, QString>>{{key, value}});
}

bool SettingsWriter::write(const QList<QPair<Setting, QString>> &values)
{
    if (m_failures && m_failures->storeHasFailed())
        return false;
    QList<QPair<QString, QString>> named;
    for (const auto &[key, value] : values)
        named.append({StoredSettings::name(key), value});
    try {
        Dop1::WriteSettings(named);
        return true;
    } catch (const TickoraError &error) {
        // The start-up load's writeFailed also sets the flag tested above, so its later writes
        // return at once.
        if (m_failures)
            m_failures->writeFailed(error.message());
        else
            ShowStandardError(error.message());
        return false;
    }
}
