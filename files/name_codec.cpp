#include "files/name_codec.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr char16_t escapeBase = 0xDC00;
constexpr char32_t replacementCharacter = 0xFFFD;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence that starts at bytes[at], or 0 if none does.
qsizetype validSequenceLength(QByteArrayView bytes, qsizetype at, char32_t& codePoint)
{
    const auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byteAt(at);
    qsizetype length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if (!isContinuation(byteAt(at + i)))
            return 0;
        codePoint = (codePoint << 6) | (byteAt(at + i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate)
        return 0;
    return length;
}

// Writes the UTF-8 of codePoint at out; gives the end of what it wrote.
char* putUtf8(char* out, char32_t codePoint)
{
    const auto put = [&out](char32_t bits) { *out++ = static_cast<char>(bits); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
    return out;
}

void appendUtf8(QByteArray& out, char32_t codePoint)
{
    char bytes[4];
    out.append(bytes, putUtf8(bytes, codePoint) - bytes);
}

bool isEscapedByte(char16_t unit)
{
    return unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF;
}

} // namespace

namespace {

// Code points below this fold by table: Latin, Greek, Cyrillic and the
// combining marks, the letters most names beyond ASCII hold.
constexpr char32_t foldedByTable = 0x530;

// Whether a string's folding changes it from this code point on. A string
// folds unchanged up to its first such code point; from there on, each lone
// surrogate in it (an undecodable byte) becomes U+FFFD, while one before it
// stays, and its UTF-8 then holds it as '?'. Asked of the strings themselves.
bool startsFolding(char32_t codePoint)
{
    const QString probe = QString::fromUcs4(&codePoint, 1) + QChar(escapeBase + 0x80);
    return probe.toCaseFolded().back() == QChar(replacementCharacter);
}

// The folding of each code point below foldedByTable, and whether it starts
// a string's folding, as the strings give them, taken once.
struct FoldingTable {
    FoldingTable()
    {
        for (char32_t c = 0; c < foldedByTable; ++c) {
            folded[c] = static_cast<char16_t>(QChar::toCaseFolded(c));
            starts[c] = startsFolding(c);
        }
    }

    char16_t folded[foldedByTable] = {};
    bool starts[foldedByTable] = {};
};

const FoldingTable& foldingTable()
{
    static const FoldingTable table;
    return table;
}

} // namespace

namespace {

// Whether a code point beyond the table from at (up to end) starts folding;
// asked only where an undecodable byte follows, since it takes a string.
bool startsFoldingBetween(QByteArrayView bytes, qsizetype at, qsizetype end)
{
    while (at < end) {
        char32_t codePoint = 0;
        const qsizetype length = validSequenceLength(bytes, at, codePoint);
        if (length > 1 && codePoint >= foldedByTable && startsFolding(codePoint))
            return true;
        at += std::max<qsizetype>(length, 1);
    }
    return false;
}

} // namespace

void appendCaseFoldedUtf8(QByteArrayView bytes, QByteArray& folded)
{
    const FoldingTable& table = foldingTable();
    const qsizetype start = folded.size();
    // Folding gives one code point for one, whatever stands beside it. ASCII
    // stays ASCII, any other code point takes at least two bytes and none more
    // than four, and an undecodable byte takes at most three: nothing grows
    // past three times its bytes.
    folded.resize(start + 3 * bytes.size());
    char* out = folded.data() + start;
    bool folding = false;     // see startsFolding
    qsizetype unchecked = -1; // the first code point beyond the table not asked yet
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t codePoint = static_cast<unsigned char>(bytes[at]);
        const qsizetype length = validSequenceLength(bytes, at, codePoint);
        if (length == 0) {
            if (!folding && unchecked >= 0)
                folding = startsFoldingBetween(bytes, std::exchange(unchecked, -1), at);
            out = putUtf8(out, folding ? replacementCharacter : U'?');
            ++at;
            continue;
        }
        if (codePoint < foldedByTable)
            folding = folding || table.starts[codePoint];
        else if (!folding && unchecked < 0)
            unchecked = at;
        out = putUtf8(out, codePoint < foldedByTable ? table.folded[codePoint]
                                                     : QChar::toCaseFolded(codePoint));
        at += length;
    }
    folded.truncate(out - folded.constData());
}

std::optional<FoldingFromBytes> foldingFromBytes(QByteArrayView bytes)
{
    // As appendCaseFoldedUtf8 folds such bytes: an ASCII character stays one
    // byte, and folding starts at the first that the table says starts it.
    const FoldingTable& table = foldingTable();
    FoldingFromBytes made{bytes.size(), 0};
    bool folding = false;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            folding = folding || table.starts[byte];
            ++made.foldedBytes;
            continue;
        }
        char32_t codePoint = 0;
        if (validSequenceLength(bytes, at, codePoint) != 0)
            return std::nullopt;
        if (folding)
            made.firstReplaced = std::min(made.firstReplaced, at);
        made.foldedBytes += folding ? 3 : 1;
    }
    return made;
}

char32_t shownCharacterAt(QByteArrayView bytes, qsizetype& at)
{
    char32_t codePoint = 0;
    const qsizetype length = validSequenceLength(bytes, at, codePoint);
    at += std::max<qsizetype>(length, 1);
    return length == 0 ? replacementCharacter : codePoint;
}

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: a name of a hundred bytes is read in a dozen steps.
    constexpr qsizetype wordBytes = 8;
    quint64 seen = 0;
    qsizetype i = 0;
    for (; i + wordBytes <= bytes.size(); i += wordBytes) {
        quint64 word = 0;
        std::memcpy(&word, bytes.data() + i, wordBytes);
        seen |= word;
    }
    for (; i < bytes.size(); ++i)
        seen |= static_cast<unsigned char>(bytes[i]);
    return (seen & 0x8080808080808080ULL) == 0;
}

QString decodeBytes(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // Written in place: no byte gives more than one UTF-16 unit (four give two).
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* const units = reinterpret_cast<char16_t*>(text.data());
    qsizetype used = 0;
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const qsizetype length = validSequenceLength(bytes, at, codePoint);
        if (length == 0) {
            units[used++] =
                static_cast<char16_t>(escapeBase + static_cast<unsigned char>(bytes[at]));
            ++at;
            continue;
        }
        // Not QString::fromUcs4(), which takes a U+FEFF at its start for a byte
        // order mark and drops it.
        if (QChar::requiresSurrogates(codePoint)) {
            units[used++] = QChar::highSurrogate(codePoint);
            units[used++] = QChar::lowSurrogate(codePoint);
        } else {
            units[used++] = static_cast<char16_t>(codePoint);
        }
        at += length;
    }
    text.truncate(used);
    return text;
}

QByteArray encodeBytes(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (isEscapedByte(unit)) {
            out.append(static_cast<char>(unit - escapeBase));
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8(out, replacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

QString displayText(const QString& text)
{
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t unit = shown[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < shown.size() &&
            QChar::isLowSurrogate(shown[i + 1].unicode())) {
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            shown[i] = QChar(replacementCharacter);
        }
    }
    return shown;
}

namespace {

LineBreakSymbols chosenLineBreakSymbols;

} // namespace

LineBreakSymbols lineBreakSymbols()
{
    return chosenLineBreakSymbols;
}

void setLineBreakSymbols(LineBreakSymbols symbols)
{
    chosenLineBreakSymbols = symbols;
}

QString displayTextInRow(const QString& text)
{
    QString shown = displayText(text);
    if (shown.contains('\n') || shown.contains('\r'))
        shown.replace('\n', chosenLineBreakSymbols.lineFeed)
            .replace('\r', chosenLineBreakSymbols.carriageReturn);
    return shown;
}

namespace {

bool isBidirectionalControl(char16_t unit)
{
    return unit == 0x061C || unit == 0x200E || unit == 0x200F ||
           (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

} // namespace

QString quotedName(const QString& name)
{
    const QString shown = displayTextInRow(name);
    QString quoted;
    quoted.reserve(shown.size() + 2);
    quoted += '"';
    for (const QChar c : shown) {
        if (isBidirectionalControl(c.unicode()))
            quoted += QString("<U+%1>").arg(c.unicode(), 4, 16, QChar('0')).toUpper();
        else
            quoted += c;
    }
    return quoted + '"';
}
