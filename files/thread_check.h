#pragma once

#include <QtGlobal>

// The window's thread never waits on the file system: a folder on a mount that
// stopped answering would freeze the window for good. In debug and sanitizer
// builds (ZEMBRIK_CHECK_WINDOW_THREAD) every entry point of the file layer
// that touches the file system checks this, and ends the program with a
// message naming itself when it runs on the thread of a QGuiApplication.
// Programs without windows (a QCoreApplication, or none) may call it anywhere.

// Whether the calling thread is the thread of a QGuiApplication instance.
bool onWindowThread();

// Ends the program, naming function, when called on the window's thread.
void requireOffWindowThread(const char* function);

#ifdef ZEMBRIK_CHECK_WINDOW_THREAD
#define ZEMBRIK_OFF_WINDOW_THREAD() requireOffWindowThread(Q_FUNC_INFO)
#else
#define ZEMBRIK_OFF_WINDOW_THREAD() static_cast<void>(0)
#endif
