#include "app/program_ending.h"

#include "controls/message_box.h"
#include "controls/prompt_box.h"
#include "files/name_codec.h"
#include "files/saves_under_way.h"
#include "window_runtime/jobs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int lookEveryMs = 50;

bool writesInPlace(const std::vector<SaveSeen>& saves)
{
    return std::any_of(saves.begin(), saves.end(),
                       [](const SaveSeen& save) { return save.inPlace; });
}

QString noteText(const std::vector<SaveSeen>& saves)
{
    QStringList files;
    for (const SaveSeen& save : saves)
        if (!save.named.path.isEmpty() && !files.contains(quotedName(save.named.path)))
            files.append(quotedName(save.named.path));
    const QString saving =
        QCoreApplication::translate("ProgramEnding", "Zembrik Transfer is still saving %1.")
            .arg(files.join(", "));
    if (writesInPlace(saves))
        return saving + '\n' +
               QCoreApplication::translate(
                   "ProgramEnding",
                   "The file is written in place: ended part-way, it would hold new lines "
                   "followed by old ones. The program ends once it is saved.");
    return saving + '\n' +
           QCoreApplication::translate("ProgramEnding",
                                       "The program ends once it is saved. End Now leaves the "
                                       "file as it was before this save.");
}

// The note over the saves still under way, until none is, or until the user
// leaves it while none writes in place.
class SavesNote {
public:
    SavesNote()
    {
        note.setWindowTitle(messageBoxTitle({}));
        note.setIcon(QMessageBox::Information);
        note.setAttribute(Qt::WA_QuitOnClose, false); // the loop below decides
        endNow = note.addButton(QCoreApplication::translate("ProgramEnding", "End Now"),
                                QMessageBox::RejectRole);
        note.setEscapeButton(endNow);
        QObject::connect(&note, &QMessageBox::finished, &loop, [this] { left = true; });
        look.callOnTimeout(&loop, [this] { lookAgain(); });
    }

    void waitForSaves()
    {
        if (!lookAgain())
            return;
        look.start(lookEveryMs);
        loop.exec();
    }

private:
    // False once the wait is over.
    bool lookAgain()
    {
        const std::vector<SaveSeen> saves = savesUnderWay();
        if (saves.empty() || (left && stopSavesFromWritingInPlace())) {
            loop.quit();
            return false;
        }
        left = false;
        if (const QString text = noteText(saves); text != shownText) {
            shownText = text;
            note.setPrompt(text);
        }
        endNow->setEnabled(!writesInPlace(saves));
        if (!note.isVisible())
            note.show();
        return true;
    }

    PromptBox note;
    QPushButton* endNow = nullptr;
    QEventLoop loop;
    QTimer look;
    QString shownText;
    bool left = false;
};

} // namespace

int endProgram(int exitCode)
{
    SavesNote().waitForSaves();
    // A thread blocked on a mount that stopped answering cannot be joined: the
    // program ends without waiting for it. Saves are done by now, or left by
    // the user where none writes in place.
    if (jobs::unfinished() > 0) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
