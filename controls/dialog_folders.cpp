/*
 * Starts one worker job per candidate folder: the wanted folders in order, then home, then the
 * root. It then waits up to answerWithinMs for them. The first candidate that answered becomes the
 * folder the save dialog opens in. Wanted folders before it that did not answer are recorded,
 * along with the resolved working directory and the side panel's folders.
 * foldersNotAnsweredMessage turns that result into the text shown to the user.
 */
#include "controls/dialog_folders.h"

#include "files/directory_reader.h"
#include "files/file_stamp.h"
#include "files/name_codec.h"
#include "files/open_directory.h"
#include "window_runtime/busy_work.h"
#include "window_runtime/jobs.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Past this wait, a job still running counts as not answered.
constexpr int answerWithinMs = 500;

// What a worker found of one folder; read once its job is done.
struct Checked {
    // Starts as the candidate. The worker replaces an empty candidate with the working directory,
    // so it is read only after the job is done.
    QString path; // for the working directory, once found
    bool answered = false;
};

// Whether each folder on the way to folder can be looked at, and folder listed.
bool answersWhole(const QString& folder)
{
    // The path is rebuilt step by step: for "/home/a", "/home" is checked first, then "/home/a".
    // "/" has no steps, so only its listing is tried.
    QString way;
    for (const QString& step : folder.split('/', Qt::SkipEmptyParts)) {
        way += '/' + step;
        if (!fileStamp(way).exists)
            return false;
    }
    DirectoryListing entries(OpenDirectory::at(folder));
    // The folder must open and give at least one entry on the first read.
    return entries.isOpen() && entries.next() != nullptr;
}

struct Check {
    jobs::Job job;
    // Shared with the worker's lambda. If the wait is left early and the checks are destroyed, a
    // running job still writes into live memory.
    std::shared_ptr<Checked> found;
    // found is read only once the job is done, so a result still being written is never used.
    bool answered() const { return job.isDone() && found->answered; }
};

// One job a folder, all at once: a folder that never answers holds up no other.
std::vector<Check> startChecks(const QStringList& folders)
{
    std::vector<Check> checks;
    for (const QString& folder : folders) {
        auto found = std::make_shared<Checked>();
        found->path = folder;
        const jobs::Job job = jobs::start([found] {
            if (found->path.isEmpty())
                found->path = workingDirectory();
            found->answered = answersWhole(found->path);
        });
        // checks keeps the order of the candidates, which checkOf relies on.
        checks.push_back({job, found});
    }
    return checks;
}

bool allDone(const std::vector<Check>& checks)
{
    return std::all_of(checks.begin(), checks.end(),
                       [](const Check& check) { return check.job.isDone(); });
}

} // namespace

std::optional<DialogFolders> checkDialogFolders(const QStringList& wanted, const QString& home)
{
    // Index layout: wanted at 0..n-1, home at n, "/" at n+1.
    const QStringList candidates = wanted + QStringList{home, "/"};
    const std::vector<Check> checks = startChecks(candidates);
    QElapsedTimer clock;
    clock.start();
    // Part of a save, which a close given after it waits for: only Esc leaves
    // this wait, which ends within answerWithinMs by itself.
    if (busy::waitUntil([&] { return allDone(checks) || clock.elapsed() >= answerWithinMs; }, {},
                        busy::Leaving::EscapeOnly) != busy::Ending::Answered)
        return std::nullopt;
    // Reached once every job is done or answerWithinMs has passed; Esc returned nullopt above.
    DialogFolders folders;
    const auto checkOf = [&checks](qsizetype i) -> const Check& {
        return checks[static_cast<std::size_t>(i)];
    };
    // Stops at the first candidate that answered. Only wanted folders are listed as not answered,
    // never home or the root. Example: wanted {"/a", ""} with "/a" timing out and the working
    // directory answering gives opensIn = the working directory and notAnswered = {"/a"}.
    for (qsizetype i = 0; i < candidates.size() && folders.opensIn.isEmpty(); ++i) {
        if (checkOf(i).answered())
            folders.opensIn = checkOf(i).found->path;
        else if (i < wanted.size())
            folders.notAnswered.append(checkOf(i).job.isDone() ? checkOf(i).found->path
                                                               : candidates[i]);
    }
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        // Only a finished job has resolved an empty candidate; if several are empty, the last
        // one's path is kept.
        if (wanted[i].isEmpty() && checkOf(i).job.isDone())
            folders.workingDirectory = checkOf(i).found->path;
    }
    const Check& homeCheck = checkOf(wanted.size());
    const Check& rootCheck = checkOf(wanted.size() + 1);
    folders.homeAnswered = homeCheck.answered();
    // The root comes before home in the side panel, and each appears only if it answered.
    if (rootCheck.answered())
        folders.sidePanel.append("/");
    if (folders.homeAnswered)
        folders.sidePanel.append(home);
    return folders;
}

QString foldersNotAnsweredMessage(const DialogFolders& folders)
{
    QStringList named;
    for (const QString& folder : folders.notAnswered)
        named.append(folder.isEmpty()
                         ? QCoreApplication::translate("SaveDialog", "The working folder")
                         : QCoreApplication::translate("SaveDialog", "The folder %1")
                               .arg(quotedName(folder)));
    const QString said =
        QCoreApplication::translate("SaveDialog", "%1 did not answer.").arg(named.join(", "));
    // Empty opensIn means no candidate answered, not even home or the root.
    if (folders.opensIn.isEmpty())
        return said + ' ' +
               QCoreApplication::translate(
                   "SaveDialog", "No folder answered, so the save dialog was not opened.");
    return said + ' ' +
           QCoreApplication::translate("SaveDialog", "The save dialog opens in %1.")
               .arg(quotedName(folders.opensIn));
}
