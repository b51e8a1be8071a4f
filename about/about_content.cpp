#include "about/about_content.h"

#include "files/directory_reader.h"
#include "files/textfile.h"
#include "platform/message_box.h"

namespace {

// The About text ends each line with LF then CR, in that order.
constexpr char aboutLineEnd[] = "\n\r";

} // namespace

AboutContent aboutContent(const QStringList& lines)
{
    AboutContent content;
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("Title")))
            content.title = "This Software " + line;
        for (const char* key : aboutVersionKeys) {
            if (line.contains(QLatin1String(key)))
                content.text += line + aboutLineEnd;
        }
    }
    return content;
}

void showAbout(const QString& baseDirectory, MessageBox& messages)
{
    const QString path = joinPath(baseDirectory, projectDescriptionFileName);
    const FileResult<QStringList> lines = readAllLines(path);
    if (!lines.ok()) {
        messages.show(lines.failure().isMissing()
                          ? QString("%1 was not found in \"%2\".")
                                .arg(projectDescriptionFileName, baseDirectory)
                          : failureMessage("The project description", lines.failure()));
        return;
    }
    const AboutContent content = aboutContent(lines.value());
    messages.show(content.text, MessageBox::OkOnly, content.title);
}
