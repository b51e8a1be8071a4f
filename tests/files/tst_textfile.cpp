/*
 * Checks how the file layer reads text files into lines and writes lines back as CR LF text, and
 * how it reports files it will not or cannot read. Before each test function and data row, init
 * gives a fresh temporary folder; the test writes raw bytes there with writeFile, calls
 * readAllLines, readLines, readFileContent, writeAllLines or fileLength, and compares lines, bytes
 * or the failure and its message. Reading ends a line only at LF or CR LF, and writing ends every
 * line with CR LF, so bytes that are not valid UTF-8 must survive the round trip unchanged.
 */
#include "files/name_codec.h"
#include "files/textfile.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

class TextFileTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // emplace destroys the previous QTemporaryDir, which removes its folder, before making a
        // new one, so no row sees another row's files.
        directory.emplace();
        QVERIFY(directory->isValid());
    }

    void readAllLines_splitsAtLineEnds_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
        QTest::newRow("LF") << QByteArray("one\ntwo\n") << QStringList{"one", "two"};
        QTest::newRow("last line without end")
            << QByteArray("one\r\ntwo") << QStringList{"one", "two"};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
        // Only a CR directly followed by LF ends a line; any other CR is kept as a character of
        // the line.
        QTest::newRow("lone CR stays in the line") << QByteArray("a\rb\r\n") << QStringList{"a\rb"};
        QTest::newRow("CR at the end of the file stays in the line")
            << QByteArray("a\r\nb\r") << QStringList{"a", "b\r"};
        // The byte 0xE9 is not valid UTF-8 here, so it is held as the code unit 0xDC00 + 0xE9 =
        // 0xDCE9; writing that line back gives the byte 0xE9 again.
        QTest::newRow("latin-1 survives")
            << QByteArray("caf\xe9\r\n") << QStringList{QString("caf") + QChar(0xDCE9)};
        QTest::newRow("lines longer than a read")
            << QByteArray(100000, 'x') + "\r\ny" << QStringList{QString(100000, 'x'), "y"};
        // Reads take 64 KiB at a time.
        const QByteArray read(65535, 'x');
        QTest::newRow("CR LF cut apart by two reads")
            << read + "\r\ny" << QStringList{QString(read), "y"};
        // The CR ends a read but the byte after it is 'z', not LF, so it stays in the line.
        QTest::newRow("lone CR at the end of a read") << read + "\rz\n"
                                                      << QStringList{QString(read) + "\rz"};
        QTest::newRow("lone CR at the end of a read and of the file")
            << read + "\r" << QStringList{QString(read) + "\r"};
        // 65,536 bytes fill the first read exactly, so the first LF opens the second read; the two
        // LFs give the long line and then one empty line.
        QTest::newRow("LF at the start of a read") << QByteArray(65536, 'x') + "\n\n"
                                                   << QStringList{QString(65536, 'x'), ""};
    }

    void readAllLines_splitsAtLineEnds()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);
        const QString path = directory->filePath("in.txt");
        writeFile(path, content);
        const FileResult<QStringList> read = readAllLines(path);
        QVERIFY(read.ok());
        QCOMPARE(read.value(), lines);
        // readFileContent returns the bytes as stored, without splitting them into lines.
        QCOMPARE(readFileContent(path).value(), content);
    }

    // The limit counts the bytes read, not the size the file reports: a link
    // to a file of /proc that reports 0 bytes and never ends, a sparse file
    // of 3 GB.
    void read_stopsAfterTheLimit_whateverSizeTheFileReports_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("endless file that reports no size") << "pagemap";
        QTest::newRow("3 GB sparse file") << "sparse";
        QTest::newRow("one byte over the limit") << "over";
    }

    void read_stopsAfterTheLimit_whateverSizeTheFileReports()
    {
        QFETCH(QString, kind);
        const QString path = directory->filePath("text");
        if (kind == "pagemap") {
            QVERIFY(::symlink("/proc/self/pagemap", encodeBytes(path).constData()) == 0);
        } else {
            // (1 << 20) + 1 newlines is one byte more than the 1 MiB limit below; for the sparse
            // row, truncate then makes the file 3 GiB long, mostly a hole.
            writeFile(path, QByteArray((1 << 20) + 1, '\n'));
            if (kind == "sparse")
                QVERIFY(::truncate(encodeBytes(path).constData(), qint64(3) << 30) == 0);
        }
        const qint64 limit = 1 << 20;
        const FileResult<LineList> lines = readLines(path, limit);
        QVERIFY(!lines.ok());
        QVERIFY(isTooLarge(lines.failure()));
        // A file over the limit is reported with the system's text for EFBIG.
        QCOMPARE(failureMessage("The help text", lines.failure()),
                 QString("The help text could not be read from \"%1\": File too large").arg(path));
        const FileResult<QByteArray> content = readFileContent(path, limit);
        QVERIFY(!content.ok() && isTooLarge(content.failure()));
        // A missing file is reported as missing, not as too large, even when a limit is given.
        QVERIFY(readLines(directory->filePath("missing"), limit).failure().isMissing());
    }

    // Lines cost their bytes and four bytes each, whatever their length: a
    // text of nothing but line ends takes four times its size.
    void readLines_holdsAtMostTheTextAndFourBytesALine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("bare LFs") << QByteArray("\n");
        QTest::newRow("CR LFs") << QByteArray("\r\n");
    }

    void readLines_holdsAtMostTheTextAndFourBytesALine()
    {
        QFETCH(QByteArray, line);
        const qint64 size = qint64(64) << 20;
        const QString path = directory->filePath("lines");
        // 64 MiB of line ends gives 67,108,864 lines for bare LFs and 33,554,432 for CR LFs.
        writeFile(path, line.repeated(size / line.size()));
        const FileResult<LineList> read = readLines(path, size);
        QVERIFY(read.ok());
        const LineList& lines = read.value();
        QCOMPARE(lines.size(), size / line.size());
        // The line ends are not counted in byteSize, which here is therefore zero.
        QCOMPARE(lines.byteSize(), lines.size() * (line.size() - (line.endsWith("\r\n") ? 2 : 1)));
        // With no text, heldMemory is 4 bytes a line: 4 × 67,108,864 equals exactly 4 × size for
        // bare LFs, while CR LFs come to 2 × size.
        QCOMPARE(lines.heldMemory(), lines.byteSize() + 4 * lines.size());
        QVERIFY(lines.heldMemory() <= 4 * size);
        QCOMPARE(lines.at(lines.size() - 1),
                 QByteArrayView(line).chopped(line.endsWith("\r\n") ? 2 : 1));
    }

    void read_missingFile_isToldApartFromAnUnreadableOne()
    {
        const FileResult<QStringList> missing = readAllLines(directory->filePath("missing.txt"));
        QVERIFY(!missing.ok());
        QVERIFY(missing.failure().isMissing());
        // fileLength gives -1 for a path that does not exist.
        QCOMPARE(fileLength(directory->filePath("missing.txt")), -1);
    }

    void read_whatIsNotARegularFile_isRefusedWithoutWaiting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("directory") << "folder"
                                   << "it is a directory, not a regular file";
        QTest::newRow("named pipe") << "pipe"
                                    << "it is a named pipe, not a regular file";
        QTest::newRow("socket") << "socket"
                                << "it is a socket, not a regular file";
        QTest::newRow("link to a device")
            << "device-link"
            << "it is a link to a character device, not to a regular file";
    }

    void read_whatIsNotARegularFile_isRefusedWithoutWaiting()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        makeSpecialFiles();
        const QString path = directory->filePath(name);
        const FileResult<QStringList> read = readAllLines(path);
        QVERIFY(!read.ok());
        // A special file exists, so the failure must not be reported as missing.
        QVERIFY(!read.failure().isMissing());
        QCOMPARE(failureMessage("The help text", read.failure()),
                 QString("The help text could not be read from \"%1\": %2").arg(path, reason));
    }

    void read_withoutPermission_saysSo()
    {
        const QString path = directory->filePath("secret.txt");
        writeFile(path, "x\r\n");
        // Mode 0200 gives the owner only write and others nothing, while the folder stays open to
        // all, so the unprivileged user is refused by the file's own mode.
        QVERIFY(::chmod(encodeBytes(path).constData(), 0200) == 0);
        QVERIFY(::chmod(encodeBytes(directory->path()).constData(), 0755) == 0);
        const int status = runAsUnprivileged([&] {
            const FileResult<QStringList> read = readAllLines(path);
            return !read.ok() && failureReason(read.failure()) == "Permission denied" ? 0 : 1;
        });
        QCOMPARE(status, 0);
    }

    void writeAllLines_endsEveryLineWithCrLf_andRoundTripsBytes()
    {
        const QString path = directory->filePath("out.txt");
        const QStringList lines{"first", "", QString("caf") + QChar(0xDCE9), "last"};
        QVERIFY(!writeAllLines(path, LineList::fromStrings(lines)).failure);
        QCOMPARE(readFile(path), QByteArray("first\r\n\r\ncaf\xe9\r\nlast\r\n"));
        // 7 + 2 + 6 + 6: "first\r\n", "\r\n", "caf\xe9\r\n" and "last\r\n" make 21 bytes.
        QCOMPARE(fileLength(path), 21);
        QCOMPARE(readAllLines(path).value(), lines);
        // An empty list writes an empty file, with no line end at all.
        QVERIFY(!writeAllLines(path, LineList()).failure);
        QCOMPARE(readFile(path), QByteArray());
    }

    // Lines are gathered a bufferful at a time: every line must come out whole
    // and in order wherever the buffer fills, also one longer than the buffer,
    // and across the lists of a chain.
    void writeAllLines_fromChain_data()
    {
        QTest::addColumn<QList<QByteArrayList>>("parts");
        QByteArrayList numbered;
        // Every seventh name has ".txt" added, so line lengths vary and buffer fills land at
        // varying points within lines.
        for (int i = 0; i < 150000; ++i)
            numbered.append("name_" + QByteArray::number(i) + (i % 7 == 0 ? ".txt" : ""));
        const QByteArray longerThanTheBuffer(3 << 20, 'x');
        QTest::newRow("short lines past several bufferfuls") << QList<QByteArrayList>{numbered};
        QTest::newRow("a line longer than the buffer")
            << QList<QByteArrayList>{{"a", longerThanTheBuffer, "", "b"}};
        QTest::newRow("a chain of lists")
            << QList<QByteArrayList>{{"/the/folder"}, numbered, {longerThanTheBuffer}, {"", "end"}};
    }

    void writeAllLines_fromChain()
    {
        QFETCH(QList<QByteArrayList>, parts);
        LineChain chain;
        QByteArray expected;
        for (const QByteArrayList& part : parts) {
            LineList lines;
            for (const QByteArray& line : part) {
                lines.append(QByteArrayView(line));
                expected += line + "\r\n";
            }
            chain.append(lines);
        }
        const QString path = directory->filePath("chain.txt");
        QVERIFY(!writeAllLines(path, chain).failure);
        const QByteArray written = readFile(path);
        // Sizes are compared first, so a dropped or doubled line shows as a size difference before
        // the byte comparison.
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected);
    }

private:
    void makeSpecialFiles()
    {
        // The special files are made freshly in each row's own temporary folder.
        const QByteArray base = directory->path().toUtf8() + '/';
        QVERIFY(::mkdir(base + "folder", 0755) == 0);
        QVERIFY(::mkfifo(base + "pipe", 0644) == 0);
        // /dev/null is a character device, so the link must be refused as a link to one.
        QVERIFY(::symlink("/dev/null", base + "device-link") == 0);
        const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = base + "socket";
        // The path must be strictly shorter than sun_path, so the zero-initialised address keeps a
        // terminating zero after the copied bytes.
        QVERIFY(socketPath.size() < qsizetype(sizeof address.sun_path));
        std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
        // bind creates the socket file in the folder; it stays there after the socket is closed.
        QVERIFY(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        ::close(listening);
    }

    std::optional<QTemporaryDir> directory;
};

// No QApplication is created; these tests use the file layer only.
QTEST_APPLESS_MAIN(TextFileTest)
#include "tst_textfile.moc"
