#pragma once

#include "controls/message_box.h"
#include "files/safe_writer.h"
#include "files/saves_under_way.h"
#include "window_runtime/busy_work.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the user is told when the wait for a save was left with Esc: that the
// file is as it was or completely saved, or, for a save given up while it
// waited for an earlier save of its file, which save that is, still under way.
QString leftSaveMessage(const SaveNamed& named, const SaveTurn::Left& left);

// Runs save on a worker in its turn at its file (files/saves_under_way.h)
// and waits for it as for every save: with the busy pointer, and only Esc
// leaves the wait (closing a window waits for the save). A save of a file
// that an earlier save still writes, though the user stopped waiting for it,
// first waits for that one, so that it is never overtaken. Left before it
// began writing, the save is given up and writes nothing; left while it
// writes, it goes on. Returns what save returned, or nothing where the wait
// was left, and then shows the message that says so.
template <typename Result>
std::optional<Result> saveInTurn(const SaveNamed& named, std::function<Result()> save,
                                 MessageBox& messages)
{
    auto turn = std::make_shared<SaveTurn>(named);
    busy::Waited<std::optional<Result>> saved = busy::await<std::optional<Result>>(
        [turn, path = named.path, save = std::move(save)]() -> std::optional<Result> {
            if (!turn->begin(saveTargetOf(path)))
                return std::nullopt;
            std::optional<Result> result = save();
            turn->end();
            return result;
        },
        {}, busy::Leaving::EscapeOnly);
    if (saved.answered())
        return std::move(*saved.result);
    if (saved.ending == busy::Ending::NoThread)
        messages.show(busy::noThreadSaveMessage(named.what, named.path));
    else
        messages.show(leftSaveMessage(named, turn->leave()));
    return std::nullopt;
}
