#include "tests/support/fuse_mount.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const QString daemonPath = QStringLiteral(ZEMBRIK_TEST_FS);
constexpr int mountTimeoutMs = 10000;
constexpr int capSysAdmin = 21;

// mountinfo writes a space, tab, newline or backslash in a path as \ooo.
QByteArray unescapedMountField(const QByteArray& field)
{
    QByteArray text;
    for (qsizetype index = 0; index < field.size(); ++index) {
        if (field[index] == '\\' && index + 3 < field.size()) {
            text.append(static_cast<char>(field.mid(index + 1, 3).toInt(nullptr, 8)));
            index += 3;
        } else {
            text.append(field[index]);
        }
    }
    return text;
}

// Whether a capability set of this process ("CapEff", "CapBnd") holds the
// capability; true where /proc cannot tell, so that mounting is tried.
bool hasCapability(const QByteArray& set, int capability)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(set + ':'))
            continue;
        bool isNumber = false;
        const qulonglong mask = line.mid(set.size() + 1).trimmed().toULongLong(&isNumber, 16);
        return !isNumber || ((mask >> capability) & 1U) != 0;
    }
    return true;
}

// A normal user mounts through fusermount3, which must run as root to do so.
QString whyHelperCannotMount(const QString& helper)
{
    const QByteArray path = QFile::encodeName(helper);
    struct stat status {};
    struct statvfs fileSystem {};
    if (::stat(path.constData(), &status) != 0 || status.st_uid != 0 ||
        (status.st_mode & S_ISUID) == 0)
        return helper + " is not set-user-ID root, so a normal user cannot mount";
    if (::statvfs(path.constData(), &fileSystem) == 0 && (fileSystem.f_flag & ST_NOSUID) != 0)
        return helper + " lies on a file system mounted nosuid, so a normal user cannot mount";
    if (!hasCapability("CapBnd", capSysAdmin))
        return "mounting is not allowed here (no CAP_SYS_ADMIN in the bounding set)";
    return {};
}

} // namespace

QString FuseMount::unavailableReason()
{
    if (daemonPath.isEmpty())
        return "the test file system was not built: pkg-config found no fuse3 "
               "(Debian: libfuse3-dev)";
    if (!QFileInfo(daemonPath).isExecutable())
        return "the test file system " + daemonPath + " is not built";
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
        return "there is no /dev/fuse here";
    // fusermount3 opens it as the user who runs it.
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return "/dev/fuse is not open to this user (it usually has mode 0666)";
    const QString helper = QStandardPaths::findExecutable(QStringLiteral("fusermount3"));
    if (helper.isEmpty())
        return "fusermount3 is missing (Debian: fuse3)";
    if (::geteuid() == 0) {
        if (!hasCapability("CapEff", capSysAdmin))
            return "root may not mount here (no CAP_SYS_ADMIN)";
        return {};
    }
    return whyHelperCannotMount(helper);
}

FuseMount::FuseMount(const QStringList& options, const QString& givenBacking)
{
    QTemporaryDir work(QDir::tempPath() + "/zembrik-fuse-XXXXXX");
    if (!work.isValid()) {
        error = "no temporary folder: " + work.errorString();
        return;
    }
    work.setAutoRemove(false); // removed by hand: never while something is mounted in it
    workFolder = QFileInfo(work.path()).canonicalFilePath();
    mountPoint = workFolder + "/mount";
    backing = givenBacking.isEmpty() ? workFolder + "/backing" : givenBacking;
    QDir().mkpath(mountPoint);
    QDir().mkpath(backing);
    error = unavailableReason();
    if (!error.isEmpty())
        return;
    // Into a file, not a pipe that nobody reads while the mount is in use.
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.setStandardOutputFile(workFolder + "/daemon.log");
    daemon.start(daemonPath, options + QStringList{backing, mountPoint});
    mounted = waitUntilMounted();
}

FuseMount::~FuseMount()
{
    unmount();
}

QString FuseMount::path(const QString& relative) const
{
    return relative.isEmpty() ? mountPoint : mountPoint + '/' + relative;
}

QString FuseMount::backingPath(const QString& relative) const
{
    return relative.isEmpty() ? backing : backing + '/' + relative;
}

bool FuseMount::waitUntilMounted()
{
    if (!daemon.waitForStarted(mountTimeoutMs)) {
        error = daemonPath + " did not start: " + daemon.errorString();
        return false;
    }
    const QByteArray folder = QFile::encodeName(mountPoint);
    const QDeadlineTimer deadline(mountTimeoutMs);
    while (!deadline.hasExpired()) {
        if (mountedFileSystemType(folder).startsWith("fuse"))
            return true;
        if (daemon.waitForFinished(10)) { // doubles as the pause between looks
            error = "the test file system ended without mounting: " + daemonMessages();
            return false;
        }
    }
    error = "the test file system did not mount within 10 s: " + daemonMessages();
    return false;
}

void FuseMount::unmount()
{
    if (daemon.state() != QProcess::NotRunning) {
        daemon.kill(); // SIGKILL closes /dev/fuse: every call still waiting fails at once
        daemon.waitForFinished(5000);
    }
    mounted = false;
    if (workFolder.isEmpty())
        return;
    const QByteArray folder = QFile::encodeName(mountPoint);
    if (!mountedFileSystemType(folder).isEmpty()) {
        if (::geteuid() == 0) {
            ::umount2(folder.constData(), MNT_DETACH);
        } else {
            QProcess helper;
            helper.start(QStringLiteral("fusermount3"), {"-u", "-z", mountPoint});
            helper.waitForFinished(5000);
        }
    }
    // The daemon's watcher may be detaching it at the same time.
    const QDeadlineTimer deadline(5000);
    while (!mountedFileSystemType(folder).isEmpty() && !deadline.hasExpired())
        QThread::msleep(10);
    removeFolders();
}

void FuseMount::stop()
{
    if (daemon.state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(daemon.processId()), SIGSTOP); // SIGKILL still ends it
}

void FuseMount::resume() const
{
    if (daemon.state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(daemon.processId()), SIGCONT);
}

void FuseMount::removeFolders()
{
    const QByteArray folder = QFile::encodeName(mountPoint);
    if (!mountedFileSystemType(folder).isEmpty()) {
        // Removing files through a live mount would reach into its backing folder.
        qWarning("FuseMount: %s is still mounted; left in place", folder.constData());
        return;
    }
    std::error_code ignored; // the work folder holds the mount point, our backing folder, the log
    std::filesystem::remove_all(QFile::encodeName(workFolder).toStdString(), ignored);
    workFolder.clear();
}

QString FuseMount::daemonMessages() const
{
    QFile log(workFolder + "/daemon.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

QByteArray mountedFileSystemType(const QByteArray& folder)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    // Each line: id parent device root MOUNT-POINT options [tags...] - TYPE source options.
    // The last line for a folder is the mount on top.
    QByteArray type;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5 || unescapedMountField(fields[4]) != folder)
            continue;
        const qsizetype separator = fields.indexOf("-");
        if (separator > 4 && separator + 1 < fields.size())
            type = fields[separator + 1];
    }
    return type;
}
