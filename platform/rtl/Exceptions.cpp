/*
 * Converts Message to UTF-8 on each what() call, so rewritten text shows, and raises system
 * failures as EOSError, code 0 meaning errno.
 */
#include "platform/rtl/Exceptions.h"

#include <cerrno>
#include <cstring>

const char *Exception::what() const noexcept
{
    try {
        m_what = Message.toUtf8();
    } catch (...) {
        return "Exception";
    }
    return m_what.constData();
}

void RaiseLastOSError(int code)
{
    if (code == 0)
        code = errno;
    throw EOSError(QStringLiteral("System Error.  Code: %1.\n%2")
                       .arg(code)
                       .arg(QString::fromLocal8Bit(std::strerror(code))),
                   code);
}
