// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <stdexcept>

namespace mirale {

// The one exception type of the program: a file, decode or archive operation
// that fails throws it with a message a user can read (in French where the
// program writes it itself, or the library's/system's own reason). The handler
// the user triggered catches it and shows the message.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace mirale
