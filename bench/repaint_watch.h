#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

// Notes the longest time the window's thread handled no event while it lives:
// while it handles events, the window repaints whenever it needs to. A timer
// that wants to run every few milliseconds shows those times.
class RepaintWatch : public QObject {
public:
    RepaintWatch();

    // The longest gap between two ticks so far, the time since the last one
    // included.
    double longestGapSeconds() const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QElapsedTimer clock;
    QBasicTimer ticks;
    double lastTick = 0;
    double longestGap = 0;
};
