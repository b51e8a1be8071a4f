#pragma once

#include <QString>
#include <QTimer>

#include <functional>

class QEvent;
class QObject;

// The directory that Enter asked to open, opened once the presses queued
// before it are handled: a held key queues presses faster than a large
// directory opens, and only the last one queued is acted on. Opening is a
// command, one at a time: it opens the directory asked for last before it
// runs. Any other input comes after the open: while an open is pending, the
// filter object watches the program's input and hands each event to
// checkInput, which gives the open first.
class PendingOpen {
public:
    PendingOpen(QObject& filter, std::function<void(const QString& directory)> open);

    void request(const QString& directory);
    // Opens the directory asked for now.
    void openNow();
    // Opens it before event, input that is to act on what the open shows.
    void checkInput(const QEvent* event);

private:
    QObject& filter;
    std::function<void(const QString& directory)> open;
    QString directory;
    QTimer timer;
    bool openGiven = false; // an open command waits its turn
};
