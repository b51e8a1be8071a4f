// Times the steps of one transfer on a large directory: reading it into the
// file list, choosing the entries, appending them to the All Files List and
// saving the list. Usage: transfer_bench [file count] (default 100000).
#include "main_window/transfer.h"
#include "files/directory_reader.h"
#include "platform/file_list_box.h"
#include "platform/list_box.h"
#include "files/name_codec.h"
#include "files/textfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

namespace {

void createFiles(const QString& directory, int count)
{
    const QByteArray base = encodeBytes(directory) + "/file_";
    for (int i = 0; i < count; ++i) {
        const QByteArray path = base + QByteArray::number(i) + (i % 2 ? ".txt" : ".dat");
        std::fclose(std::fopen(path.constData(), "w"));
    }
}

void timed(const char* step, const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    std::printf("%-40s %8lld ms\n", step, static_cast<long long>(timer.elapsed()));
}

long peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir directory;
    std::printf("%d files in %s\n", count, qPrintable(directory.path()));
    timed("create files", [&] { createFiles(directory.path(), count); });

    FileListBox files;
    ListBox allFiles(nullptr, ListBox::ScrollRange::ToLastEntry);
    allFiles.resize(233, 290);
    allFiles.show();
    timed("read directory into the file list", [&] { files.setPath(directory.path()); });
    TransferEntries entries;
    timed("choose entries (extension txt)", [&] {
        entries = chooseTransferEntries(directory.path(), files.entries(), {true, "txt"});
    });
    timed("append to the All Files List and scroll", [&] {
        allFiles.addItems(entries.lines);
        allFiles.setTopIndex(allFiles.listCount() - 1);
        QApplication::processEvents();
    });
    const QString listFile = directory.filePath("FileList.txt");
    timed("save the All Files List", [&] { writeAllLines(listFile, allFiles.entries()); });
    std::printf("%lld entries, peak memory %ld MiB\n", static_cast<long long>(allFiles.listCount()),
                peakMemoryMiB());
    std::error_code ignored;
    std::filesystem::remove_all(encodeBytes(directory.path()).toStdString(), ignored);
    return 0;
}
