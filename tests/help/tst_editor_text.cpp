#include "files/name_codec.h"
#include "help/zembrik_help_edit.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

// The help editor keeps the bytes of the lines the user did not touch, and
// of the characters the user did not touch in a line edited elsewhere.
class EditorTextTest : public ProgramWindowsTest {
    Q_OBJECT

private slots:
    void saveWithoutEdits_writesBackTheBytesThatWereLoaded_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no-break space") << QByteArray("a\xc2\xa0"
                                                      "b");
        QTest::newRow("line separator") << QByteArray("a\xe2\x80\xa8"
                                                      "b");
        QTest::newRow("paragraph separator") << QByteArray("a\xe2\x80\xa9"
                                                           "b");
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                       "text");
        QTest::newRow("tab and control characters") << QByteArray("a\tb\x01\x1b\x7f");
        QTest::newRow("lone carriage return") << QByteArray("a\rb");
        QTest::newRow("invalid UTF-8") << QByteArray("caf\xe9 \xff\xfe");
        QTest::newRow("frame markers") << QByteArray("a\xef\xb7\x90"
                                                     "b\xef\xb7\x91");
        QTest::newRow("object replacement") << QByteArray("a\xef\xbf\xbc"
                                                          "b");
        QTest::newRow("zero width joiner and emoji")
            << QByteArray("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb");
    }

    void saveWithoutEdits_writesBackTheBytesThatWereLoaded()
    {
        QFETCH(QByteArray, line);
        const QByteArray content = "first\r\n" + line + "\r\nlast\r\n";
        writeFile(helpPath, content);
        QVERIFY(program->openEditor());
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), content);
        QVERIFY(messages->shown.isEmpty());

        // With an edit elsewhere, the untouched lines keep their bytes.
        program->textDisplay()->moveCursor(QTextCursor::Start);
        QTest::keyClicks(program->textDisplay(), "the ");
        QTest::keyClick(program->textDisplay(), Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), "the " + content);
    }

    // Characters the editor's document treats in its own way, among lines
    // enough to make any matching of every line with every block slow.
    void editsAtBothEnds_keepEveryOtherLineAsItWas_data()
    {
        QTest::addColumn<QByteArray>("awkward");
        QTest::addColumn<int>("lines");
        for (const auto& [name, bytes] : awkwardCharacters()) {
            for (const int lines : {2100, 32500})
                QTest::addRow("%s, %d lines", name, lines) << QByteArray(bytes) << lines;
        }
    }

    void editsAtBothEnds_keepEveryOtherLineAsItWas()
    {
        QFETCH(QByteArray, awkward);
        QFETCH(int, lines);
        // 32,500 lines fit the editor's 65,000 bytes only with LF ends.
        const QByteArray end = lines > 30000 ? "\n" : "\r\n";
        QList<QByteArray> text(lines, lines > 30000 ? QByteArray() : "line");
        text[999] = "a" + awkward + "b";
        text[1499] = awkward + awkward + "z"; // with LF ends, a CR before the LF would end the line
        writeFile(helpPath, text.join(end) + end);
        QVERIFY(program->openEditor());
        QPlainTextEdit* editor = program->textDisplay();
        QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(editor, "first ");
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor, " last");
        // Written with CR LF, 32,500 lines are more than the editor opens.
        messages->answers = {MessageBox::Yes};
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(messages->shown.size(), lines > 30000 ? 1 : 0);
        text.first().prepend("first ");
        text.last().append(" last");
        QCOMPARE(readFile(helpPath), text.join("\r\n") + "\r\n");
    }

    // Edits of the lines around a line, taken back or not, and the line cut
    // and pasted, leave its bytes as they were.
    void editsNextToALine_keepItsBytes_data()
    {
        QTest::addColumn<QByteArray>("awkward");
        QTest::addColumn<int>("place");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QByteArrayList>("expected"); // "LINE" is the line
        const QList<std::tuple<const char*, Place, const char*, QByteArrayList>> edits{
            {"Enter above", Place::LineStart, "Home, Return", {"one", "", "LINE", "three"}},
            {"Enter below", Place::LineEnd, "Return", {"one", "LINE", "", "three"}},
            {"Enter above, Undo, Redo",
             Place::LineStart,
             "Home, Return, Ctrl+Z, Ctrl+Shift+Z",
             {"one", "", "LINE", "three"}},
            {"joined above, Undo", Place::EndAbove, "Delete, Ctrl+Z", {"one", "LINE", "three"}},
            {"Backspace at its start, Undo",
             Place::LineStart,
             "Backspace, Ctrl+Z",
             {"one", "LINE", "three"}},
            {"Delete at its end, Undo", Place::LineEnd, "Delete, Ctrl+Z", {"one", "LINE", "three"}},
            {"joined below, Undo",
             Place::StartBelow,
             "Backspace, Ctrl+Z",
             {"one", "LINE", "three"}},
            {"Backspace above", Place::EndAbove, "Backspace", {"on", "LINE", "three"}},
            {"cut and pasted back", Place::WholeLine, "Ctrl+X, Ctrl+V", {"one", "LINE", "three"}},
            {"cut and pasted above",
             Place::WholeLine,
             "Ctrl+X, Up, Ctrl+V",
             {"LINE", "one", "three"}},
        };
        for (const auto& [character, bytes] : awkwardCharacters()) {
            for (const auto& [edit, place, keys, expected] : edits) {
                QTest::addRow("%s, %s", character, edit)
                    << QByteArray(bytes) << int(place) << QKeySequence(keys) << expected;
            }
        }
    }

    void editsNextToALine_keepItsBytes()
    {
        QFETCH(QByteArray, awkward);
        QFETCH(int, place);
        QFETCH(QKeySequence, keys);
        QFETCH(QByteArrayList, expected);
        const QByteArray line = awkward + "a" + awkward + awkward + "b" + awkward;
        writeFile(helpPath, "zero\r\none\r\n" + line + "\r\nthree\r\n");
        QVERIFY(program->openEditor());
        QPlainTextEdit* editor = program->textDisplay();
        // An edit elsewhere first, so that Undo leaves the text edited.
        QTest::keyClicks(editor, "0");
        placeCursorByLine(Place(place));
        QTest::keySequence(editor, keys);
        QTest::keyClick(editor, Qt::Key_Escape);
        expected.replace(expected.indexOf("LINE"), line);
        expected.prepend("0zero");
        QCOMPARE(readFile(helpPath), expected.join("\r\n") + "\r\n");
        // Saved, the line is still known by its bytes.
        QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(editor, "1");
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), "1" + expected.join("\r\n") + "\r\n");
    }

    // A CR inside a line is part of it and shows as its symbol; typing
    // elsewhere in the line keeps it the CR byte. The symbol typed, or read
    // as a character of its own, stays that character.
    void crInALine_staysTheCrByte_andTheSymbolTypedStaysTheSymbol()
    {
        writeFile(helpPath, "a\rb\xe2\x90\x8d\r\n");
        QVERIFY(program->openEditor());
        QPlainTextEdit* editor = program->textDisplay();
        QCOMPARE(editor->document()->blockCount(), 1);
        QCOMPARE(editor->toPlainText(), QString("a\u240Db\u240D"));
        putCursor(0, 2); // after the CR
        QTest::keyClicks(editor, "x");
        typeText(editor, "\u240D");
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, "y");
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), QByteArray("a\rx\xe2\x90\x8d"
                                                "b\xe2\x90\x8dy\r\n"));
    }

    // The document shows a frame mark or paragraph separator as the end of a
    // block; the mark stays where it stands however the line is edited
    // around it, and only deleting the break removes it.
    void lineShownAsTwoBlocks_keepsItsMarkWhereItStands_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("frame start") << QByteArray("\xef\xb7\x90");
        QTest::newRow("frame end") << QByteArray("\xef\xb7\x91");
        QTest::newRow("paragraph separator") << QByteArray("\xe2\x80\xa9");
    }

    void lineShownAsTwoBlocks_keepsItsMarkWhereItStands()
    {
        QFETCH(QByteArray, mark);
        writeFile(helpPath, "one\r\na" + mark + "b\r\nthree\r\n");
        QVERIFY(program->openEditor());
        QPlainTextEdit* editor = program->textDisplay();
        QCOMPARE(editor->document()->blockCount(), 4);
        putCursor(1, 0);
        QTest::keyClicks(editor, "x");
        putCursor(2, 1);
        QTest::keyClicks(editor, "y");
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), "one\r\nxa" + mark + "by\r\nthree\r\n");
        // A new line typed in one block parts the line there.
        putCursor(1, 1);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), "one\r\nx\r\na" + mark + "by\r\nthree\r\n");
        // Text typed after the mark, in the empty block it leaves, and a new
        // line typed after that text, do not take the mark on.
        putCursor(3, 0);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, "z");
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), "one\r\nx\r\na" + mark + "z\r\n\r\nthree\r\n");
        // Deleting the break deletes the mark.
        putCursor(3, 0);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), "one\r\nx\r\naz\r\n\r\nthree\r\n");
    }

    // The clipboard carries the text as the file holds it, a CR as CR; a
    // pasted lone CR is a CR of the text, a pasted LF or CR LF a new line.
    void copyAndPaste_carryTheCrByte()
    {
        writeFile(helpPath, "a\rb\xc2\xa0\r\n");
        QVERIFY(program->openEditor());
        QPlainTextEdit* editor = program->textDisplay();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("a\rb\u00A0"));
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QApplication::clipboard()->setText("|p\r\nq\rr\ns");
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(readFile(helpPath), QByteArray("a\rb\xc2\xa0"
                                                "a\rb\xc2\xa0|p\r\nq\rr\r\ns\r\n"));
    }

private:
    // Where an edit next to the line that starts in block 2 starts.
    enum class Place { LineStart, LineEnd, EndAbove, StartBelow, WholeLine };

    // Characters the editor's document treats in its own way.
    static QList<std::pair<const char*, QByteArray>> awkwardCharacters()
    {
        return {
            {"bare CR", "\r"},
            {"CR before CR LF", "x\r"},
            {"frame start U+FDD0", "\xef\xb7\x90"},
            {"frame end U+FDD1", "\xef\xb7\x91"},
            {"line separator", "\xe2\x80\xa8"},
            {"paragraph separator", "\xe2\x80\xa9"},
            {"NUL", QByteArray("\0", 1)},
            {"invalid UTF-8", "\xff\xc3("},
            {"encoded surrogate", "\xed\xa0\x80"},
            {"byte-order mark", "\xef\xbb\xbf"},
            {"no-break space", "\xc2\xa0"},
            {"CR symbol itself", "\xe2\x90\x8d"},
            {"object replacement", "\xef\xbf\xbc"},
        };
    }

    // The cursor is set, not moved by keys: a line separator inside a block
    // shows as a break that End and Down stop at.
    void placeCursorByLine(Place place)
    {
        QPlainTextEdit* editor = program->textDisplay();
        const int lineEnd = editor->document()->blockCount() - 2;
        switch (place) {
        case Place::LineStart:
            return putCursor(2, 0);
        case Place::LineEnd:
            return putCursorAtEnd(lineEnd);
        case Place::EndAbove:
            return putCursorAtEnd(1);
        case Place::StartBelow:
            return putCursor(lineEnd + 1, 0);
        case Place::WholeLine: {
            // The line's blocks and the break after them.
            QTextCursor cursor(editor->document()->findBlockByNumber(2));
            cursor.setPosition(editor->document()->findBlockByNumber(lineEnd + 1).position(),
                               QTextCursor::KeepAnchor);
            return editor->setTextCursor(cursor);
        }
        }
    }

    void putCursorAtEnd(int block)
    {
        QPlainTextEdit* editor = program->textDisplay();
        QTextCursor cursor(editor->document()->findBlockByNumber(block));
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor->setTextCursor(cursor);
    }

    void putCursor(int block, int column)
    {
        QPlainTextEdit* editor = program->textDisplay();
        QTextCursor cursor(editor->document()->findBlockByNumber(block));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        editor->setTextCursor(cursor);
    }

    static void typeText(QWidget* widget, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
    }
};

QTEST_MAIN(EditorTextTest)
#include "tst_editor_text.moc"
