/*
 * Turns errno values into system text, preferring errno over Qt's message for file failures.
 */
#include "files/system_error.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString fileFailureReason(const QFileDevice& file)
{
    return errno != 0 ? systemErrorText(errno) : file.errorString();
}
