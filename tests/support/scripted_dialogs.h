#pragma once

#include "controls/clock.h"
#include "controls/message_box.h"
#include "controls/save_dialog.h"

#include <QList>

// Message box double: records every message and answers from a script.
class ScriptedMessageBox : public MessageBox {
public:
    struct Shown {
        QString prompt;
        int flags;
        QString title;
    };

    int show(const QString& prompt, int flags, const QString& title) override
    {
        shown.append({prompt, flags, title});
        if (!answers.isEmpty())
            return answers.takeFirst();
        if (flags & SaveDiscardCancel)
            return Cancel;
        return (flags & YesNo) ? No : Ok;
    }

    QList<int> answers; // taken in order; afterwards OK, No for a question, or Cancel
    QList<Shown> shown;
};

// Save dialog double: records how it was set up and returns the scripted choice.
class ScriptedSaveDialog : public SaveDialog {
public:
    std::optional<QString> showSave(const SaveDialogSetup& setup) override
    {
        setups.append(setup);
        return choice;
    }

    std::optional<QString> choice; // nothing: the user cancels
    QList<SaveDialogSetup> setups;
};

class FixedClock : public Clock {
public:
    QDateTime now() const override { return time; }
    QDateTime time;
};
