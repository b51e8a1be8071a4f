#pragma once

#include "files/saves_under_way.h"

#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

// Runs action once, on this thread, as soon as the saves under way are as
// wanted; it looks every 10 ms while the event loop runs (a wait for a save
// runs it).
class WhenSaves : public QTimer {
public:
    WhenSaves(std::function<bool(const std::vector<SaveSeen>&)> wanted,
              std::function<void()> action)
    {
        callOnTimeout([this, wanted = std::move(wanted), action = std::move(action)] {
            if (!wanted(savesUnderWay()))
                return;
            stop();
            action();
        });
        start(10);
    }
};

// A save waits for an earlier save of its file.
inline bool anySaveWaits(const std::vector<SaveSeen>& saves)
{
    return std::any_of(saves.begin(), saves.end(),
                       [](const SaveSeen& save) { return save.waiting; });
}
