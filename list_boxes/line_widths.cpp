#include "list_boxes/line_widths.h"

#include "files/name_codec.h"
#include "list_boxes/font_measures.h"
#include "list_boxes/lines_model.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// How many of the rows estimated widest are laid out by the font.
constexpr size_t laidOutRows = 16;

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr char32_t asciiCharacters = 128;

// The rows estimated widest so far, kept as a heap with the narrowest on top,
// and the widest estimate of all other rows. Row is what is kept of a row to
// lay it out at the end.
template <typename Row> class WidestEstimates {
public:
    // rowOf gives what is kept of the row, asked only when it is kept.
    template <typename RowOf> void offer(qint64 estimate, const RowOf& rowOf)
    {
        if (heap.size() == laidOutRows && estimate <= heap.front().estimate) {
            widestOther = std::max(widestOther, estimate);
            return;
        }
        if (heap.size() == laidOutRows) {
            widestOther = std::max(widestOther, heap.front().estimate);
            std::pop_heap(heap.begin(), heap.end(), narrowerOnTop);
            heap.pop_back();
        }
        heap.push_back({estimate, rowOf()});
        std::push_heap(heap.begin(), heap.end(), narrowerOnTop);
    }

    // The texts of the rows kept, as shownOf gives them.
    template <typename ShownOf> QStringList shown(const ShownOf& shownOf) const
    {
        QStringList texts;
        texts.reserve(static_cast<qsizetype>(heap.size()));
        for (const Candidate& candidate : heap)
            texts.append(shownOf(candidate.row));
        return texts;
    }

    qint64 widestOfOthers() const { return widestOther; }

private:
    struct Candidate {
        qint64 estimate = 0;
        Row row;
    };

    static bool narrowerOnTop(const Candidate& a, const Candidate& b)
    {
        return a.estimate > b.estimate;
    }

    std::vector<Candidate> heap;
    qint64 widestOther = 0;
};

} // namespace

QFont fontForWorker(const QFont& font)
{
    QFont own = font;
    own.setKerning(!font.kerning()); // each change gives the copy data of its own
    own.setKerning(font.kerning());
    return own;
}

LineWidths::LineWidths(const QFont& font)
    : font(font)
{
    // A line break is shown as its symbol.
    QList<char32_t> ascii;
    for (char32_t c = 0; c < asciiCharacters; ++c)
        ascii.append(c);
    const LineBreakSymbols symbols = lineBreakSymbols();
    ascii['\n'] = symbols.lineFeed.unicode();
    ascii['\r'] = symbols.carriageReturn.unicode();
    const QList<qint32> advances = fontMeasures::advancesOf(font, ascii);
    std::copy(advances.cbegin(), advances.cend(), asciiAdvances.begin());
}

qint64 LineWidths::estimate(QByteArrayView line)
{
    if (line.size() > longestShownEntry)
        return estimateCharacters(shownEntry(line));
    qint64 sum = 0;
    unsigned char seen = 0;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        seen |= byte;
        sum += asciiAdvances[byte & 0x7f];
    }
    return seen < 0x80 ? sum : estimateBeyondAscii(line);
}

qint64 LineWidths::estimateBeyondAscii(QByteArrayView line)
{
    // As shownEntry shows it, read from the bytes: an undecodable byte as
    // U+FFFD, a line break as its symbol (in the ASCII table).
    qint64 sum = 0;
    for (qsizetype at = 0; at < line.size();) {
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte < 0x80) {
            sum += asciiAdvances[byte];
            ++at;
        } else {
            sum += advanceOf(shownCharacterAt(line, at));
        }
    }
    return sum;
}

qint64 LineWidths::estimate(QStringView name)
{
    return estimateCharacters(name);
}

qint64 LineWidths::estimateCharacters(QStringView text)
{
    // As displayTextInRow shows it: an undecodable byte (a lone surrogate) as
    // U+FFFD, a line break as its symbol (in the ASCII table).
    qint64 sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            sum += asciiAdvances[unit];
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            sum += advanceOf(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else {
            sum += advanceOf(QChar::isSurrogate(unit) ? replacementCharacter : unit);
        }
    }
    return sum;
}

qint64 LineWidths::advanceOf(char32_t character)
{
    if (const auto known = otherAdvances.constFind(character); known != otherAdvances.cend())
        return *known;
    const qint32 units = fontMeasures::advancesOf(font, {character}).constFirst();
    otherAdvances.insert(character, units);
    return units;
}

int LineWidths::widest(qsizetype count, const std::function<qint64(qsizetype)>& estimateOf,
                       const std::function<QString(qsizetype)>& shownTextOf)
{
    WidestEstimates<qsizetype> estimates;
    for (qsizetype row = 0; row < count; ++row)
        estimates.offer(estimateOf(row), [row] { return row; });
    return laidOut(estimates.shown(shownTextOf), estimates.widestOfOthers());
}

int LineWidths::laidOut(const QStringList& shown, qint64 widestEstimate)
{
    qint64 widest = widestEstimate;
    for (const qint64 width : fontMeasures::laidOutWidths(font, shown))
        widest = std::max(widest, width);
    return static_cast<int>((widest + unitsPerPixel - 1) / unitsPerPixel);
}

int LineWidths::widest(const LineList& lines)
{
    return widest(
        lines.size(), [&](qsizetype row) { return estimate(lines.at(row)); },
        [&](qsizetype row) { return shownEntry(lines.at(row)); });
}

int LineWidths::widest(const QStringList& names)
{
    return widest(
        names.size(), [&](qsizetype row) { return estimate(QStringView(names[row])); },
        [&](qsizetype row) { return displayTextInRow(names[row]); });
}

struct WidestLines::Candidates : WidestEstimates<QByteArray> {};

WidestLines::WidestLines(const QFont& font)
    : font(font)
    , candidates(std::make_unique<Candidates>())
{}

WidestLines::~WidestLines() = default;

LineWidths& WidestLines::measures()
{
    if (!widths)
        widths.emplace(font);
    return *widths;
}

void WidestLines::add(const LineList& lines)
{
    LineWidths& measure = measures();
    // A row kept is copied: the batch it comes from goes.
    for (qsizetype row = 0; row < lines.size(); ++row)
        candidates->offer(measure.estimate(lines.at(row)),
                          [&] { return lines.at(row).toByteArray(); });
}

int WidestLines::widest()
{
    return measures().laidOut(
        candidates->shown([](const QByteArray& line) { return shownEntry(line); }),
        candidates->widestOfOthers());
}

int rowTextMargins(const QWidget* view)
{
    // As the style's item views put them on each side of a text.
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}
