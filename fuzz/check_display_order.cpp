/*
 * Checks sortForDisplay on the input's LF-separated lines taken as file names. It checks that the
 * sort keeps exactly the names given, that each neighbouring pair is in the plain order, that the
 * result matches a stable sort by that order byte for byte, and that sorting the result again
 * changes nothing. PlainName computes each name's comparison key once, and plainlyBefore compares
 * those keys, then the exact text.
 */
#include "files/file_names.h"
#include "files/name_codec.h"
#include "fuzz/property_checks.h"

#include <QByteArrayList>

#include <algorithm>
#include <vector>

namespace {

// The display order written plainly: names compared by their case-folded
// text (as UTF-8 bytes, ASCII names folded A to Z only), ties by their exact
// text.
struct PlainName {
    QByteArray bytes;
    // The bytes compared first: a copy of the name lowered A to Z when it is ASCII, otherwise the
    // UTF-8 of its case-folded text.
    QByteArray key;
    QString text;
};

PlainName plainName(QByteArrayView bytes)
{
    const QString text = decodeBytes(bytes);
    const bool ascii = isAscii(bytes);
    // For example, "B" and "b" both get the key "b", so the tie falls to the text, and "B"
    // (U+0042) comes before "b" (U+0062).
    QByteArray key = ascii ? bytes.toByteArray() : text.toCaseFolded().toUtf8();
    if (ascii) {
        for (char& c : key)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    return {bytes.toByteArray(), key, text};
}

bool plainlyBefore(const PlainName& a, const PlainName& b)
{
    if (a.key != b.key)
        return a.key < b.key;
    return a.text < b.text;
}

} // namespace

QString checkDisplayOrder(QByteArrayView input)
{
    LineList names;
    std::vector<PlainName> expected;
    // Because the condition is <=, a trailing LF gives a last empty name: for "a\n" the names are
    // "a" and "". Empty input gives no names.
    for (qsizetype at = 0; at <= input.size() && !input.isEmpty();) {
        qsizetype end = input.indexOf('\n', at);
        if (end < 0)
            end = input.size();
        names.append(input.sliced(at, end - at));
        expected.push_back(plainName(input.sliced(at, end - at)));
        at = end + 1;
    }
    const LineList given = names;
    sortForDisplay(names);

    QByteArrayList before, after;
    for (qsizetype i = 0; i < given.size(); ++i)
        before.append(given.at(i).toByteArray());
    for (qsizetype i = 0; i < names.size(); ++i)
        after.append(names.at(i).toByteArray());
    // Comparing sorted copies checks that the same names come back, each as often as it was given.
    QByteArrayList sortedBefore = before, sortedAfter = after;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    if (sortedBefore != sortedAfter)
        return "the sorted names are not the names given";

    for (qsizetype i = 1; i < after.size(); ++i) {
        if (plainlyBefore(plainName(after[i]), plainName(after[i - 1])))
            return QString("names %1 and %2 are out of order").arg(i - 1).arg(i);
    }
    // Names that compare equal keep their input order here, so sortForDisplay must be stable too
    // for the bytes to match.
    std::stable_sort(expected.begin(), expected.end(), plainlyBefore);
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i] != expected[i].bytes)
            return QString("name %1 differs from a plain stable sort").arg(i);
    }
    // A second sort must leave the order as it is.
    LineList again = names;
    sortForDisplay(again);
    if (!(again == names))
        return "sorting sorted names changes their order";
    return {};
}
