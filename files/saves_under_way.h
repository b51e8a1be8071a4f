#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

// Every save of this process from the moment it is given until it ends,
// whether anyone still waits for it or not, in one registry. A save that the
// user stopped waiting for (Esc) stays owned, and its ends are these:
// - A later save of the same file never overtakes it: it waits for its turn
//   (SaveTurn), or is given up before it writes anything.
// - The program's own ending waits for it; the wait may be left only while
//   no save writes in place, and once it is left none starts to
//   (stopSavesFromWritingInPlace): cut short, a file written in place would
//   hold new bytes followed by old ones.
// - A signal gives the saves under way until 3 s after it (app/signal_ending.h).

// The file a save writes, however the user named it, links followed: its
// name in its folder, known by the folder's device and inode (0 where it is
// not there yet) and by its canonical path (its missing folders as they
// would be made). Two are the same file where either tells so.
struct SaveTarget {
    dev_t device = 0;
    ino_t folder = 0;
    QByteArray name;
    QByteArray canonical; // the folder's

    bool operator==(const SaveTarget& other) const
    {
        const bool sameFolder = (folder != 0 && device == other.device && folder == other.folder) ||
                                canonical == other.canonical;
        return name == other.name && sameFolder;
    }
};

// A save as messages name it: what is saved ("The help text") and the path.
struct SaveNamed {
    QString what;
    QString path;
};

// A save under way as the program's ending sees it.
struct SaveSeen {
    SaveNamed named;
    bool inPlace = false; // it writes its file in place (or will: its copy is being made)
    bool waiting = false; // it waits for an earlier save of its file
};

struct RunningSave;

// The writer's own entry (SafeWriter holds one for as long as it lives).
class SaveUnderWay {
public:
    SaveUnderWay();
    ~SaveUnderWay();
    SaveUnderWay(const SaveUnderWay&) = delete;
    SaveUnderWay& operator=(const SaveUnderWay&) = delete;

    void describe(const QString& path);
    // Called before anything of the file is written in place (or copied for
    // it). Once the program has begun to end without waiting for it
    // (stopSavesFromWritingInPlace), it never returns: the file stays as it is.
    void writesInPlace();

private:
    std::shared_ptr<RunningSave> save;
};

// A save's turn at its file: made on the window's thread when the save is
// given, before its work starts on a worker.
class SaveTurn {
public:
    explicit SaveTurn(SaveNamed named);
    ~SaveTurn();
    SaveTurn(const SaveTurn&) = delete;
    SaveTurn& operator=(const SaveTurn&) = delete;

    // On the worker, once it has found the target: waits until every earlier
    // save of the same target has ended. False where the turn was left first:
    // then nothing may be written.
    bool begin(const SaveTarget& target);
    // On the worker, once the save has ended.
    void end();

    // On the window's thread, once the wait for the save was left: a save
    // that had not begun writing is given up. What it was doing then, and
    // the earlier save it waited for.
    enum class Stage { Finding, Waiting, Writing };
    struct Left {
        Stage stage = Stage::Finding;
        std::optional<SaveNamed> earlier;
    };
    Left leave();

private:
    std::shared_ptr<RunningSave> save;
};

// The saves under way now, in the order they were given.
std::vector<SaveSeen> savesUnderWay();

// Waits until no save runs, or until deadline; true when none runs.
bool waitUntilNoSaveRuns(std::chrono::steady_clock::time_point deadline);

// For an ending that does not wait: true where no save writes in place, and
// from now on none begins to; false where one does (the program must wait).
bool stopSavesFromWritingInPlace();
