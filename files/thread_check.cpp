#include "files/thread_check.h"

#include <QCoreApplication>
#include <QThread>

bool onWindowThread()
{
    // QGuiApplication lies above the file layer, which links Qt Core only: it
    // is told by its class name.
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->inherits("QGuiApplication") &&
           QThread::currentThread() == application->thread();
}

void requireOffWindowThread(const char* function)
{
    if (onWindowThread())
        qFatal("%s was called on the window's thread: the file system is reached from "
               "workers only (busy::await, a job), never from the thread that paints",
               function);
}
