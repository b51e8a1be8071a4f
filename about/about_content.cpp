#include "about/about_content.h"

#include "files/directory_reader.h"
#include "platform/message_box.h"
#include "files/textfile.h"

#include <array>

namespace {

constexpr auto versionKeys = std::to_array<const char*>({
    "VersionComments",
    "VersionCompanyName",
    "MajorVer",
    "MinorVer",
    "RevisionVer",
    "VersionDescription",
    "VersionLegalCopyright",
    "VersionLegalTrademarks",
    "VersionProductName",
    "VersionFileDescription",
});

// The About text ends each line with LF then CR, in that order.
constexpr char aboutLineEnd[] = "\n\r";

} // namespace

AboutContent aboutContent(const QStringList& lines)
{
    AboutContent content;
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("Title")))
            content.title = "This Software " + line;
        for (const char* key : versionKeys) {
            if (line.contains(QLatin1String(key)))
                content.text += line + aboutLineEnd;
        }
    }
    return content;
}

void showAbout(const QString& baseDirectory, MessageBox& messages)
{
    const QString path = joinPath(baseDirectory, projectDescriptionFileName);
    QString error;
    const std::optional<QStringList> lines = readAllLines(path, &error);
    if (!lines) {
        const QString reason = fileLength(path) < 0
                                   ? QString("%1 was not found in \"%2\".")
                                         .arg(projectDescriptionFileName, baseDirectory)
                                   : QString("\"%1\" cannot be read: %2").arg(path, error);
        messages.show(reason);
        return;
    }
    const AboutContent content = aboutContent(*lines);
    messages.show(content.text, MessageBox::OkOnly, content.title);
}
