#include "help/edited_text.h"

#include "files/name_codec.h"

#include <vector>

namespace {

// Above this many cells the middle of two texts is not compared line by line:
// its blocks are then written from their text, which loses nothing the user can see.
constexpr qsizetype largestComparison = 4'000'000;

// For each current block, the index of the held block it is the same as, or -1:
// a longest common subsequence, after the common start and end are taken off.
std::vector<qsizetype> matchBlocks(const QStringList& held, const QStringList& current)
{
    std::vector<qsizetype> match(current.size(), -1);
    qsizetype start = 0;
    while (start < held.size() && start < current.size() && held[start] == current[start]) {
        match[start] = start;
        ++start;
    }
    qsizetype heldEnd = held.size();
    qsizetype currentEnd = current.size();
    while (heldEnd > start && currentEnd > start && held[heldEnd - 1] == current[currentEnd - 1])
        match[--currentEnd] = --heldEnd;
    const qsizetype rows = heldEnd - start;
    const qsizetype columns = currentEnd - start;
    if (rows == 0 || columns == 0 || rows * columns > largestComparison)
        return match;
    // common[i][j]: the longest common run of held[start+i..] and current[start+j..].
    std::vector<quint32> common((rows + 1) * (columns + 1), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> quint32& {
        return common[i * (columns + 1) + j];
    };
    for (qsizetype i = rows - 1; i >= 0; --i) {
        for (qsizetype j = columns - 1; j >= 0; --j) {
            at(i, j) = held[start + i] == current[start + j] ? at(i + 1, j + 1) + 1
                                                             : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    for (qsizetype i = 0, j = 0; i < rows && j < columns;) {
        if (held[start + i] == current[start + j]) {
            match[start + j] = start + i;
            ++i, ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return match;
}

} // namespace

ComposedFile composeFile(const HeldLines& held, const QStringList& currentBlocks)
{
    QStringList heldBlocks;
    std::vector<qsizetype> lineOfBlock; // the line a held block starts, or -1 for a later block
    for (qsizetype line = 0; line < held.size(); ++line) {
        for (qsizetype b = 0; b < held[line].blocks.size(); ++b) {
            lineOfBlock.push_back(b == 0 ? line : -1);
            heldBlocks.append(held[line].blocks[b]);
        }
    }
    const std::vector<qsizetype> match = matchBlocks(heldBlocks, currentBlocks);
    ComposedFile composed;
    for (qsizetype j = 0; j < currentBlocks.size();) {
        const qsizetype first = match[j];
        const qsizetype line = first >= 0 ? lineOfBlock[first] : -1;
        const qsizetype count = line >= 0 ? held[line].blocks.size() : 1;
        bool untouched = line >= 0;
        for (qsizetype k = 1; untouched && k < count; ++k)
            untouched = j + k < currentBlocks.size() && match[j + k] == first + k;
        if (untouched) {
            composed.lines.append(held[line]);
            j += count;
        } else {
            composed.lines.append({encodeBytes(currentBlocks[j]), {currentBlocks[j]}});
            ++j;
        }
        composed.content += composed.lines.constLast().bytes + "\r\n";
    }
    return composed;
}
