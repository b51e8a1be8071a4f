#pragma once

#include "files/line_list.h"

#include <QFont>
#include <QHash>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// How wide rows of text are when shown in a font: the one measure of the
// directory tree, the lists and the help viewer, so that no row ends past its
// column. Widths are whole 1/64 pixels, rounded up to whole pixels at the end.
//
// Measuring a million rows exactly would mean laying each one out, which takes
// seconds once some hold letters beyond ASCII. Instead every row is estimated
// by adding up its characters' advances (ASCII from a table, other characters
// measured once each), and only the rows that could be the widest are laid out
// by the font. Laying text out hardly ever makes it wider than its characters'
// advances (kerning and joined letters make it narrower), so a row left at its
// estimate is never cut off.
//
// Every advance and layout is taken from fontMeasures, which loads each font
// once per program, so a LineWidths made for one click opens no font file
// once the program has met the characters. It may be made and used on any
// thread.
class LineWidths {
public:
    explicit LineWidths(const QFont& font);

    // The widest of the rows, in pixels, rounded up.
    int widest(const LineList& lines);
    int widest(const QStringList& names);
    // The same for count rows of any kind: estimateOf(i) estimates row i (see
    // estimate()) and shownTextOf(i) gives the text it shows.
    int widest(qsizetype count, const std::function<qint64(qsizetype)>& estimateOf,
               const std::function<QString(qsizetype)>& shownTextOf);

    // Estimates in 1/64 pixels: a line as a list row shows it (see shownEntry),
    // or a name as the tree shows it (see displayTextInRow).
    qint64 estimate(QByteArrayView line);
    qint64 estimate(QStringView name);

private:
    friend class WidestLines;
    static constexpr int unitsPerPixel = 64;

    qint64 estimateCharacters(QStringView text);
    qint64 estimateBeyondAscii(QByteArrayView line);
    qint64 advanceOf(char32_t character);
    // The widest of the texts laid out and of widestEstimate (1/64 px), in pixels.
    int laidOut(const QStringList& shown, qint64 widestEstimate);

    QFont font;
    std::array<qint32, 128> asciiAdvances{};
    QHash<char32_t, qint32> otherAdvances;
};

// The widest of rows given a batch at a time, as LineWidths::widest gives it
// for all of them at once: only the rows estimated widest so far are kept.
class WidestLines {
public:
    explicit WidestLines(const QFont& font);
    WidestLines(const WidestLines&) = delete;
    WidestLines& operator=(const WidestLines&) = delete;
    ~WidestLines();

    void add(const LineList& lines);
    // The widest of the rows added, in pixels, rounded up.
    int widest();

private:
    struct Candidates;

    LineWidths& measures();

    QFont font;
    // Made at the first use, on the thread that measures: making it asks the
    // measuring thread for the font's advances (see fontMeasures).
    std::optional<LineWidths> widths;
    std::unique_ptr<Candidates> candidates;
};

// A copy of a font to measure with on another thread: one that shares no data
// with the font it is copied from, since a font's data keeps the engines of the
// thread that used it last, and the window's thread goes on using its fonts.
// Made on the window's thread.
QFont fontForWorker(const QFont& font);

// The room an item view leaves on both sides of a row's text together.
int rowTextMargins(const QWidget* view);
