#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// zembrik_test_fs (tests/support/fuse) mounted for as long as this object
// lives: a pass-through of a backing folder whose listings can be slow, whose
// folders can never answer, and which can refuse Unix modes. Options are the
// daemon's, with paths relative to the mount root:
//
//   if (const QString why = FuseMount::unavailableReason(); !why.isEmpty())
//       QSKIP(qPrintable(why));
//   FuseMount mount({"--slow=big", "--delay=300", "--never=dead"});
//   QVERIFY2(mount.isMounted(), qPrintable(mount.errorString()));
//   QDir().mkpath(mount.backingPath("dead"));      // the backing folder, directly
//   ... mount.path("dead") ...                      // the same folder, never answering
//
// Ending it (unmount() or the destructor) kills the daemon: every call still
// waiting on the mount then fails at once (ECONNABORTED, or ENOTCONN for one
// made afterwards). The mount is detached lazily and the folders this object
// made are removed. Create it on a thread that outlives it: the daemon dies
// with that thread.
//
// As on a real dead mount, a lookup waiting on a --never folder holds its
// parent folder's lock shared: reading, listing and looking up other names
// there go on, but creating, renaming or removing a name in that parent waits
// until the mount ends, and while it waits so does every later lookup there.
// Make a dead folder's siblings in the backing folder, not through the mount.
class FuseMount {
public:
    // Why no test file system can be mounted here (not built, no /dev/fuse,
    // no usable fusermount3, no right to mount), or "" where one can.
    static QString unavailableReason();

    // Mounts backing, or a fresh empty folder when backing is "", on a fresh
    // folder, and waits until the mount is in place or has failed.
    explicit FuseMount(const QStringList& options = {}, const QString& backing = {});
    ~FuseMount();
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    bool isMounted() const { return mounted; }
    QString errorString() const { return error; } // why the mount failed
    QString path(const QString& relative = {}) const;
    QString backingPath(const QString& relative = {}) const;
    // Ends the file system now, as the destructor does; waiting callers fail.
    void unmount();
    // Stops the daemon: from now on no call on the mount is answered, as on a
    // server that stopped, until the mount ends or resume() is called.
    void stop();
    // Lets a stopped daemon answer again; safe from any thread.
    void resume() const;

private:
    bool waitUntilMounted();
    void removeFolders();
    QString daemonMessages() const;

    QString workFolder; // the mount point, the daemon's log, and the backing folder when ours
    QString mountPoint;
    QString backing;
    QProcess daemon;
    bool mounted = false;
    QString error;
};

// The type of the file system mounted on exactly this folder (an absolute path
// without links), as /proc/self/mountinfo gives it ("fuse.zembrik_test_fs"), or
// "" when none is.
QByteArray mountedFileSystemType(const QByteArray& folder);
