/*
 * The save dialog's logic on strings alone. It splits a filter text into described pattern lists
 * and matches names against "*" and "?" patterns whatever their case. It also turns a typed name
 * into a whole path, with "." and ".." taken.
 */
#include "controls/save_dialog_paths.h"

#include "files/directory_reader.h"

#include <QRegularExpression>

namespace {

bool sameLetter(QChar a, QChar b)
{
    // Compared by case folding, so "A" matches "a".
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// Whether all of name matches pattern; a "*" tries each rest of name.
bool matchesFrom(QStringView name, QStringView pattern)
{
    while (!pattern.isEmpty()) {
        if (pattern.front() == '*') {
            const QStringView rest = pattern.sliced(1);
            // start reaches name.size(), so a "*" may stand for nothing: "*.txt" matches ".txt".
            for (qsizetype start = 0; start <= name.size(); ++start) {
                if (matchesFrom(name.sliced(start), rest))
                    return true;
            }
            return false;
        }
        if (name.isEmpty() ||
            (pattern.front() != '?' && !sameLetter(pattern.front(), name.front())))
            return false;
        name = name.sliced(1);
        pattern = pattern.sliced(1);
    }
    // The pattern is used up, so the match holds only if the name is too: "*.tx" does not match
    // "a.txt".
    return name.isEmpty();
}

// Takes the steps of a path in turn: ".." goes up, "." and "" stay.
QString takeSteps(const QStringList& steps)
{
    QStringList kept;
    for (const QString& step : steps) {
        if (step == "..") {
            // A ".." at the root stays there: "/../a" gives "/a".
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (!step.isEmpty() && step != ".") {
            kept.append(step);
        }
    }
    // The leading "/" is added here, so an empty kept list gives "/".
    return '/' + kept.join('/');
}

} // namespace

QList<SaveFilter> parseSaveFilters(const QString& filter)
{
    static const QRegularExpression patternSeparators(QStringLiteral("[;\\s]+"));
    const QStringList parts = filter.split('|');
    QList<SaveFilter> filters;
    // Parts are taken in pairs, and a last description without its pattern part is dropped:
    // "Text|*.txt|All" gives one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(patternSeparators, Qt::SkipEmptyParts);
        if (!patterns.isEmpty())
            filters.append({parts[i], patterns});
    }
    return filters;
}

bool matchesPatterns(const QString& name, const QStringList& patterns)
{
    if (patterns.isEmpty())
        return true;
    for (const QString& pattern : patterns) {
        if (matchesFrom(name, pattern))
            return true;
    }
    return false;
}

QString resolveTypedName(const QString& folder, const QString& typed, const QString& home)
{
    if (typed.isEmpty())
        return {};
    QString whole;
    if (typed.startsWith('/'))
        whole = typed;
    else if (typed == "~" || typed.startsWith("~/"))
        whole = home + '/' + typed.sliced(1);
    else
        whole = folder + '/' + typed;
    return takeSteps(whole.split('/'));
}

QStringList foldersOnTheWayUp(const QString& folder)
{
    QStringList folders{folder};
    // Stops once parentPath gives "/" or an empty path.
    while (folders.constLast() != "/" && !folders.constLast().isEmpty())
        folders.append(parentPath(folders.constLast()));
    return folders;
}
