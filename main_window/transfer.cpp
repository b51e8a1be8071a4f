#include "main_window/transfer.h"

#include "files/name_codec.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr qsizetype extensionLength = 3;

bool holdsLineBreak(QByteArrayView text)
{
    return text.indexOf('\n') >= 0 || text.indexOf('\r') >= 0;
}

// The last characters of a text, where a character of two UTF-16 units counts
// as one, as does each undecodable byte.
QStringView lastCharacters(const QString& text, qsizetype count)
{
    qsizetype start = text.size();
    for (; count > 0 && start > 0; --count) {
        --start;
        if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate())
            --start;
    }
    return QStringView(text).sliced(start);
}

// The extension as bytes, when comparing bytes gives the same answer as
// comparing characters: an ASCII byte is a character of its own, never part
// of another, so a name ends in an ASCII extension exactly when its last
// bytes are the extension's; and where one of its last three bytes is not
// ASCII, the character holding it is one of its last three, which no ASCII
// extension matches. No name is decoded for an ASCII extension.
struct ExtensionMatcher {
    explicit ExtensionMatcher(const QString& extension)
        : extension(extension)
        , bytes(encodeBytes(extension))
        , byBytes(isAscii(bytes) && extension.size() <= extensionLength)
    {}

    bool matches(QByteArrayView name) const
    {
        if (extension.isEmpty())
            return true;
        const QByteArrayView tail = name.last(std::min(name.size(), extensionLength));
        if (byBytes)
            return tail == QByteArrayView(bytes);
        return lastCharacters(decodeBytes(name), extensionLength) == extension;
    }

    // The index of the first of names that does not match; names.size() when
    // all do.
    qsizetype firstNotMatching(const LineList& names) const
    {
        if (extension.isEmpty())
            return names.size();
        qsizetype i = 0;
        while (i < names.size() && matches(names.at(i)))
            ++i;
        return i;
    }

    QString extension;
    QByteArray bytes;
    bool byBytes;
};

} // namespace

TransferEntries chooseTransferEntries(const QString& directory, const LineList& fileNames,
                                      const TransferSettings& settings)
{
    TransferEntries entries;
    const ExtensionMatcher matcher(settings.extension);
    const QByteArray directoryLine = encodeBytes(directory);
    entries.directoryLeftOut = settings.includeDirectory && holdsLineBreak(directoryLine);
    if (settings.includeDirectory && !entries.directoryLeftOut)
        entries.directoryLine.append(QByteArrayView(directoryLine));
    // The names before it match: they are not matched again below.
    const qsizetype firstNotMatching = matcher.firstNotMatching(fileNames);
    // Every name taken (a folder of text files, say): the listing is shared,
    // neither copied nor measured again.
    if (!entries.directoryLeftOut && firstNotMatching == fileNames.size() &&
        !holdsLineBreak(fileNames.allBytes())) {
        entries.names = fileNames;
        return entries;
    }
    // Room for the most it can take, then no more than it took.
    entries.names.reserve(fileNames.size(), fileNames.byteSize());
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        const QByteArrayView name = fileNames.at(i);
        if (i >= firstNotMatching && !matcher.matches(name))
            continue;
        if (entries.directoryLeftOut)
            ++entries.namesLeftOutWithDirectory;
        else if (holdsLineBreak(name))
            ++entries.namesWithLineBreaks;
        else
            entries.names.append(name);
    }
    entries.names.squeeze();
    return entries;
}

LineChain TransferEntries::lines() const
{
    LineChain chain(directoryLine);
    chain.append(names);
    return chain;
}

QString leftOutMessage(const QString& directory, const TransferEntries& entries)
{
    if (entries.directoryLeftOut) {
        QString message = QCoreApplication::translate(
                              "Transfer", "The directory %1 was left out of the All Files List "
                                          "because its path holds a line break, which a list "
                                          "file cannot keep on one line.")
                              .arg(quotedName(directory));
        const qsizetype withIt = entries.namesLeftOutWithDirectory;
        if (withIt == 1)
            message +=
                QCoreApplication::translate("Transfer", " Its 1 file name was left out with it.");
        else if (withIt > 1)
            message +=
                QCoreApplication::translate("Transfer", " Its %1 file names were left out with it.")
                    .arg(withIt);
        return message;
    }
    const qsizetype count = entries.namesWithLineBreaks;
    if (count == 0)
        return {};
    if (count == 1)
        return QCoreApplication::translate(
            "Transfer", "1 file name was left out of the All Files List because it holds a line "
                        "break, which a list file cannot keep on one line.");
    return QCoreApplication::translate(
               "Transfer", "%1 file names were left out of the All Files List because they hold "
                           "a line break, which a list file cannot keep on one line.")
        .arg(count);
}

QString addedEntriesAnnouncement(qsizetype added)
{
    if (added == 0)
        return QCoreApplication::translate("Transfer", "No entries added to the All Files List.");
    if (added == 1)
        return QCoreApplication::translate("Transfer", "1 entry added to the All Files List.");
    return QCoreApplication::translate("Transfer", "%1 entries added to the All Files List.")
        .arg(added);
}
