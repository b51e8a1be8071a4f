/*
 * Formats times in the C locale, so AM and PM stay English.
 */
#include "controls/clock.h"

#include <QLocale>

QString formatHourMinute(const QTime& time)
{
    return QLocale::c().toString(time, "hh:mm AP");
}
