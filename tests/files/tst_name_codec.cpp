/*
 * Tests the codec that turns file-name bytes into a QString and back without losing any. Valid
 * UTF-8 decodes normally. Each byte not part of valid UTF-8 becomes one code unit, 0xDC00 plus the
 * byte, which encodes back to that byte. Also checks how displayText and quotedName show names,
 * and that appendCaseFoldedUtf8 folds raw bytes exactly as decoding, toCaseFolded and UTF-8
 * encoding together would.
 */
#include "files/name_codec.h"

#include <QTest>

class NameCodecTest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_keepsEveryByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("ascii") << QByteArray("a.txt") << QString("a.txt");
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9.txt") << QString::fromUtf8("café.txt");
        QTest::newRow("astral") << QByteArray("\xf0\x9f\x98\x80")
                                << QString::fromUtf8("\xf0\x9f\x98\x80");
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf"
                                                       "a"
                                                       "\xef\xbb\xbf")
                                         << QString(QChar(0xFEFF)) + "a" + QChar(0xFEFF);
        // The byte 0xE9 alone starts no valid sequence, so it becomes 0xDCE9.
        QTest::newRow("latin-1 byte")
            << QByteArray("caf\xe9.txt") << QString("caf") + QChar(0xDCE9) + ".txt";
        // In a sequence cut short, each byte becomes its own escaped unit.
        QTest::newRow("truncated sequence")
            << QByteArray("\xe2\x82") << QString(QChar(0xDCE2)) + QChar(0xDC82);
        // Overlong forms, encoded surrogates and values above 0x10FFFF are not decoded; each of
        // their bytes is escaped on its own.
        QTest::newRow("overlong slash")
            << QByteArray("\xc0\xaf") << QString(QChar(0xDCC0)) + QChar(0xDCAF);
        QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xb3\xa9") << QString(QChar(0xDCED)) + QChar(0xDCB3) + QChar(0xDCA9);
        QTest::newRow("beyond unicode")
            << QByteArray("\xf4\x90\x80\x80")
            << QString(QChar(0xDCF4)) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80);
    }

    void roundTrip_keepsEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, decoded);
        QCOMPARE(decodeBytes(bytes), decoded);
        // Encoding the decoded text must give back exactly the bytes it came from.
        QCOMPARE(encodeBytes(decodeBytes(bytes)), bytes);
    }

    void encode_strayHighSurrogate_becomesReplacementCharacter()
    {
        // A lone high surrogate is not one of the escaped byte units, so it stands for no byte and
        // encodes as U+FFFD.
        const QString text = QString("a") + QChar(0xD800) + "b";
        QCOMPARE(encodeBytes(text), QByteArray("a\xef\xbf\xbd"
                                               "b"));
    }

    void displayText_showsUndecodableBytesAsReplacementGlyph()
    {
        // For display, the escaped byte shows as U+FFFD, and the valid UTF-8 after it is kept.
        const QString name = decodeBytes("caf\xe9\xf0\x9f\x98\x80");
        QCOMPARE(displayText(name), QString::fromUtf8("caf\xef\xbf\xbd\xf0\x9f\x98\x80"));
    }

    void quotedName_showsTheNameAsItIs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "/home/me/FileList.txt"
                               << "\"/home/me/FileList.txt\"";
        // Each bidirectional control is written as <U+XXXX>, so it cannot reorder how the quoted
        // text is shown.
        QTest::newRow("right-to-left override")
            << QString::fromUtf8("/tmp/it is a directory\u202e, not a regular file")
            << "\"/tmp/it is a directory<U+202E>, not a regular file\"";
        QTest::newRow("every bidirectional control")
            << QString::fromUtf8("\u061c\u200e\u200f\u202a\u202b\u202c\u202d\u202e"
                                 "\u2066\u2067\u2068\u2069")
            << "\"<U+061C><U+200E><U+200F><U+202A><U+202B><U+202C><U+202D><U+202E>"
               "<U+2066><U+2067><U+2068><U+2069>\"";
        // Letters written right to left are not controls and stay as they are.
        QTest::newRow("right-to-left letters stay")
            << QString::fromUtf8("/tmp/\u05e9\u05dc\u05d5\u05dd")
            << QString::fromUtf8("\"/tmp/\u05e9\u05dc\u05d5\u05dd\"");
        // Line feed and carriage return show as U+2424 and U+240D.
        QTest::newRow("line breaks, as a row shows them")
            << "a\nb\rc" << QString::fromUtf8("\"a\u2424b\u240dc\"");
        // An escaped byte shows as U+FFFD, as displayText gives.
        QTest::newRow("undecodable byte")
            << decodeBytes("caf\xe9") << QString::fromUtf8("\"caf\ufffd\"");
    }

    void quotedName_showsTheNameAsItIs()
    {
        QFETCH(QString, name);
        QFETCH(QString, quoted);
        QCOMPARE(quotedName(name), quoted);
    }

    void caseFoldedUtf8_isWhatTheStringsGive_forEveryCodePoint()
    {
        // Every code point, a run of them at a time, each after an upper case
        // ASCII letter: folding must not depend on what stands beside it.
        constexpr char32_t run = 2048;
        // Code points are tested 2048 at a time up to 0x10FFFF. Surrogates are skipped because
        // they are not characters on their own.
        for (char32_t first = 0; first <= 0x10FFFF; first += run) {
            QString text;
            for (char32_t c = first; c < first + run && c <= 0x10FFFF; ++c) {
                if (c >= 0xD800 && c <= 0xDFFF)
                    continue;
                // An upper case letter from A to Z, picked by c % 26, stands before each code
                // point, so a fold that looked at its neighbours would differ from the reference.
                text += QChar('A' + c % 26);
                text += QString::fromUcs4(&c, 1);
            }
            const QByteArray bytes = text.toUtf8();
            QByteArray folded;
            appendCaseFoldedUtf8(bytes, folded);
            // The reference decodes the bytes, folds them with QString::toCaseFolded and encodes
            // the result as UTF-8.
            QCOMPARE(folded, decodeBytes(bytes).toCaseFolded().toUtf8());
        }
    }

    void caseFoldedUtf8_ofBytesThatAreNotUtf8_isWhatTheStringsGive_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a byte of Latin-1") << QByteArray("Caf\xe9");
        QTest::newRow("a lead byte at the end") << QByteArray("\xc3");
        QTest::newRow("every byte that is never UTF-8")
            << QByteArray("\x80\xbf\xc0\xc1\xf5\xfe\xff");
        QTest::newRow("beside valid letters")
            << QByteArray("\xc3\x89T\xe9\xce\xa3\xf0\x9f\x8e\xb5\xb5");
        QTest::newRow("after a letter beyond Cyrillic that folds")
            << QByteArray("\xef\xbc\xa1\xe9\xe6\x9d\xb1");
        QTest::newRow("after letters that do not fold") << QByteArray("\xe6\x9d\xb1\xce\xb1\xe9");
        QTest::newRow("an encoded surrogate") << QByteArray("\xed\xa0\x80x");
    }

    void caseFoldedUtf8_ofBytesThatAreNotUtf8_isWhatTheStringsGive()
    {
        QFETCH(QByteArray, bytes);
        // The output already holds text, so the result shows that the function appends rather than
        // replaces.
        QByteArray folded = "kept";
        appendCaseFoldedUtf8(bytes, folded);
        // Bytes that are not UTF-8 must come out as decoding and encoding would return them, even
        // beside letters that fold.
        QCOMPARE(folded, "kept" + decodeBytes(bytes).toCaseFolded().toUtf8());
    }
};

QTEST_APPLESS_MAIN(NameCodecTest)
#include "tst_name_codec.moc"
