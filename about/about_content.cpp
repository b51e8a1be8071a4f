#include "about/about_content.h"

#include "controls/message_box.h"
#include "files/directory_reader.h"
#include "files/installed_data.h"
#include "files/line_list.h"
#include "files/name_codec.h"
#include "files/textfile.h"
#include "window_runtime/busy_work.h"

#include <QCoreApplication>

namespace {

// The About text ends each line with LF then CR, in that order.
constexpr char aboutLineEnd[] = "\n\r";

// A line as About shows it: a CR in it as its symbol, not as a line break.
QString shownLine(QByteArrayView line)
{
    return decodeBytes(line).replace('\r', lineBreakSymbols().carriageReturn);
}

QString tooLargeMessage(const QString& path)
{
    return QCoreApplication::translate(
               "AboutContent", "The project description %1 is too large: About reads project "
                               "descriptions of up to %2 MB.")
        .arg(quotedName(path), QString::number(largestProjectDescription >> 20));
}

} // namespace

AboutContent aboutContent(const LineList& lines)
{
    AboutContent content;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The keys are ASCII, so a key is in the line's bytes exactly where it
        // is in its text; only the lines used are decoded.
        const QByteArrayView line = lines.at(i);
        if (line.contains(QByteArrayView("Title")))
            content.title = QCoreApplication::translate("AboutContent", "This Software %1")
                                .arg(shownLine(line));
        for (const char* key : aboutVersionKeys) {
            if (line.contains(QByteArrayView(key)))
                content.text += shownLine(line) + aboutLineEnd;
        }
    }
    return content;
}

AboutMessage aboutMessage(const QString& baseDirectory, const QStringList& installedFolders)
{
    for (const QString& path :
         lookupPaths(baseDirectory, projectDescriptionFileName, installedFolders)) {
        const FileResult<LineList> lines = readLines(path, largestProjectDescription);
        if (lines.ok()) {
            const AboutContent content = aboutContent(lines.value());
            return {content.text, MessageBox::OkOnly, content.title};
        }
        if (isTooLarge(lines.failure()))
            return {tooLargeMessage(path), MessageBox::OkOnly, {}};
        if (!lines.failure().isMissing())
            return {failureMessage(
                        QCoreApplication::translate("AboutContent", "The project description"),
                        lines.failure()),
                    MessageBox::OkOnly,
                    {}};
    }
    return {QCoreApplication::translate("AboutContent", "%1 was not found in %2.")
                .arg(projectDescriptionFileName, quotedName(baseDirectory)),
            MessageBox::OkOnly,
            {}};
}

void showAbout(const QString& baseDirectory, const QStringList& installedFolders,
               MessageBox& messages)
{
    // Read off the window's thread: the base directory may be on a mount that
    // does not answer.
    const busy::Waited<AboutMessage> about =
        busy::await<AboutMessage>([baseDirectory, installedFolders] {
            return aboutMessage(baseDirectory, installedFolders);
        });
    if (about.answered())
        messages.show(about.result->prompt, about.result->flags, about.result->title);
    else if (const QString unanswered = busy::unansweredMessage(
                 about.ending,
                 QCoreApplication::translate("AboutContent", "The project description"),
                 joinPath(baseDirectory, projectDescriptionFileName));
             !unanswered.isEmpty())
        messages.show(unanswered);
}
