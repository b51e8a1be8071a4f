/*
 * Words the message shown when the wait for a save is left. It gives the general unfinished-save
 * message unless the save was still waiting behind an earlier save of its file, and then it names
 * that earlier save and its path.
 */
#include "controls/save_in_turn.h"

#include "files/name_codec.h"

#include <QCoreApplication>

QString leftSaveMessage(const SaveNamed& named, const SaveTurn::Left& left)
{
    if (left.stage != SaveTurn::Stage::Waiting || !left.earlier)
        return busy::unfinishedSaveMessage(named.what, named.path);
    return QCoreApplication::translate("SaveInTurn",
                                       "%1 was not saved to %2: %3 is still being saved to %4 by "
                                       "an earlier save, which the program stopped waiting for. "
                                       "Nothing of this save was written.")
        .arg(named.what, quotedName(named.path), left.earlier->what,
             quotedName(left.earlier->path));
}
