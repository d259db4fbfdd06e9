// SPDX-License-Identifier: MIT
// The per-user settings store: string values by name, read and written one at a time.
#pragma once

#include <QString>

namespace Dop1 {

// A value of the store, "0" when it has none; raises TickoraError when the store cannot be read
// or the value is not text.
QString ReadSetting(const QString &name);
// Stores a value at once; raises TickoraError when the store cannot be written.
void WriteSetting(const QString &name, const QString &value);

} // namespace Dop1
