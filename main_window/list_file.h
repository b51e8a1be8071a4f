#pragma once

#include <QString>

class LineChain;
class MessageBox;
class SaveDialog;

// The name the list file is expected to have; any other asks first.
inline const QString expectedListFileName = QStringLiteral("FileList.txt");

// True when the chosen path does not end in the expected name (exact case).
bool needsFileNameQuestion(const QString& path);

// Saves the All Files List: the save dialog offers the expected name, another
// name must be confirmed, then every entry is written one per line. A failure
// to write is reported, and leaves any earlier file of that name intact. The
// save waits its turn after an earlier save of the same file that still runs
// (controls/save_in_turn.h), so a save left with Esc never lands over it.
void saveAllFilesList(const LineChain& entries, SaveDialog& dialog, MessageBox& messages);
