#include "main_window/transfer.h"

namespace {

constexpr qsizetype extensionLength = 3;

bool holdsLineBreak(const QString& text)
{
    return text.contains('\n') || text.contains('\r');
}

} // namespace

bool matchesExtension(const QString& fileName, const QString& extension)
{
    return extension.isEmpty() || fileName.right(extensionLength) == extension;
}

TransferEntries chooseTransferEntries(const QString& directory, const QStringList& fileNames,
                                      const TransferSettings& settings)
{
    TransferEntries entries;
    if (holdsLineBreak(directory)) {
        entries.namesWithLineBreaks = 1 + fileNames.size();
        return entries;
    }
    if (settings.includeDirectory)
        entries.lines.append(directory);
    for (const QString& name : fileNames) {
        if (!matchesExtension(name, settings.extension))
            continue;
        if (holdsLineBreak(name))
            ++entries.namesWithLineBreaks;
        else
            entries.lines.append(name);
    }
    return entries;
}

QString lineBreakNamesMessage(qsizetype count)
{
    return QString("%1 %2 left out of the All Files List because %3 a line break, "
                   "which a list file cannot keep on one line.")
        .arg(count)
        .arg(count == 1 ? "name was" : "names were")
        .arg(count == 1 ? "it holds" : "they hold");
}
