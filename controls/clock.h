#pragma once

#include <QDateTime>
#include <QString>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// The time as "hh:mm AM/PM": the 12-hour hour in two digits, a colon, two-digit
// minutes, a blank and AM or PM, in English whatever the locale.
QString formatHourMinute(const QTime& time);
