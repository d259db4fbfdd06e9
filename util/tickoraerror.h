// SPDX-License-Identifier: MIT
// The error type every failure of the program's own code is raised as.
#pragma once

#include <QString>
#include <stdexcept>

class TickoraError : public std::runtime_error
{
public:
    explicit TickoraError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    QString message() const { return m_message; }

private:
    QString m_message;
};

// Raised when a text does not convert to an integer.
class ConvertError : public TickoraError
{
public:
    using TickoraError::TickoraError;
};

// Raised when the settings store cannot be read or written.
class StoreError : public TickoraError
{
public:
    using TickoraError::TickoraError;
};
