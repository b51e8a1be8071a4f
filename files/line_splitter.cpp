/*
 * Splits a stream of byte chunks into lines for a LineList, dropping each LF and a CR just before
 * it. feed() copies a chunk without its line feeds, notes where each line ends, and hands both to
 * lines.appendLines. A CR at a chunk's end is held back until the next chunk shows whether an LF
 * follows. finish() comes after the last chunk: it adds a held CR and closes the last line.
 */
#include "files/line_splitter.h"

#include <cstring>

void LineSplitter::feed(QByteArrayView chunk)
{
    // The extra byte is room for a CR held from the previous chunk.
    text.resize(chunk.size() + 1);
    ends.resize(chunk.size());
    char* out = text.data();
    qsizetype* end = ends.data();
    qsizetype used = 0;
    qsizetype lineStart = 0;
    qsizetype count = 0;
    if (carriageReturnHeld)
        out[used++] = '\r';
    const char* const stop = chunk.data() + chunk.size();
    for (const char* in = chunk.data(); in != stop;) {
        if (*in == '\n') {
            // For "a\r\nb", out holds "a\r" at the LF, so one line "a" ends at 1 and "b" stays
            // open.
            if (used > lineStart && out[used - 1] == '\r')
                --used;
            end[count++] = lineStart = used;
            ++in;
            continue;
        }
        const auto* lineFeed = static_cast<const char*>(std::memchr(in, '\n', stop - in));
        const char* const pieceEnd = lineFeed ? lineFeed : stop;
        std::memcpy(out + used, in, pieceEnd - in);
        used += pieceEnd - in;
        in = pieceEnd;
    }
    // A CR at the end may begin a CR LF that the next read completes.
    carriageReturnHeld = used > lineStart && out[used - 1] == '\r';
    used -= carriageReturnHeld ? 1 : 0;
    lineOpen = used > lineStart || carriageReturnHeld;
    lines.appendLines(QByteArrayView(out, used), end, count);
}

void LineSplitter::finish()
{
    if (carriageReturnHeld)
        lines.appendLines("\r", nullptr, 0);
    if (lineOpen)
        lines.endOpenLine();
    lineOpen = carriageReturnHeld = false;
}
