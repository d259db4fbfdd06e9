// SPDX-License-Identifier: MIT
// The utility unit Dop1: integer conversion, time texts, file checks. Its store lies in the
// settings room: settings/settingsfile.h reads it, settings/settingsreplace.h writes it.
#pragma once

#include <QString>
#include <optional>

struct stat;

namespace Dop1 {

extern const QString ProgramKey;
extern const QString ProgramShortName;

// The text-to-integer conversion every numeric setting goes through: leading blanks, then an
// optional sign and decimal digits, or one of the prefixes $ x X 0x 0X and up to eight
// significant hex digits (any 32-bit pattern). Nothing may follow the digits.
std::optional<qint32> TryTextToInt(const QString &text);
// The same, raising ConvertError when the text does not convert.
qint32 TextToInt(const QString &text);
// What a text that does not convert is reported as.
QString NotAnIntegerMessage(const QString &text);
// Leading decimal digits after blanks and a sign, 0 when there are none; never fails.
qint32 AtoL(const QString &text);

int Modulo(int a, int b);
bool IsInteger(const QString &text);
int TimeToSeconds(const QString &text);
QString SecondsToTime(int seconds);

bool FileReadable(const QString &path);
// Opens a file for reading without ever waiting (a FIFO would wait for a writer for good) and
// judges what was opened on its descriptor, since the name may lead elsewhere by then: the
// descriptor of a regular file, with its status in st, or -1.
int OpenRegularFile(const QString &path, struct stat &st);

} // namespace Dop1
