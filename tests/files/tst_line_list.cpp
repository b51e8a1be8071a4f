/*
 * Tests LineList, a list of byte lines whose copies share storage until one is changed, and
 * LineChain, which joins lists into one indexed sequence. A chain holds large lists by sharing
 * them and copies small ones together into one part. It keeps its lines when the lists it was
 * given change later. LineList::gathered is checked to build a list from an index order that may
 * skip or repeat lines.
 */
#include "files/line_chain.h"

#include <QTest>

namespace {

LineList lines(const QStringList& texts)
{
    return LineList::fromStrings(texts);
}

// A list too large for a chain to copy it.
LineList largeList(const QString& prefix)
{
    QStringList texts;
    for (int i = 0; i < 10000; ++i)
        texts.append(prefix + QString::number(i).rightJustified(8, '0'));
    return lines(texts);
}

} // namespace

// Lists of lines shared between copies, and chains of them.
class LineListTest : public QObject {
    Q_OBJECT

private slots:
    void copies_shareTheirBytes_untilOneOfThemChanges()
    {
        LineList original = lines({"a", "b"});
        const LineList copy = original;
        // Right after copying, the two share bytes. Once the original appends, they do not, and
        // the copy keeps its two lines.
        QVERIFY(copy.sharesBytesWith(original));
        original.append(QByteArrayView("c"));
        QVERIFY(!copy.sharesBytesWith(original));
        QCOMPARE(copy.toStrings(), (QStringList{"a", "b"}));
        QCOMPARE(original.toStrings(), (QStringList{"a", "b", "c"}));
        LineList cleared = copy;
        // Clearing a copy leaves the list it came from intact.
        cleared.clear();
        QCOMPARE(copy.toStrings(), (QStringList{"a", "b"}));
    }

    void append_ofAList_toItself_doublesIt()
    {
        LineList list = lines({"x", "yz"});
        // The result has four lines and 6 bytes, 1 + 2 + 1 + 2, so byteSize counts only the lines'
        // own bytes.
        list.append(list);
        QCOMPARE(list.toStrings(), (QStringList{"x", "yz", "x", "yz"}));
        QCOMPARE(list.byteSize(), 6);
    }

    void gathered_holdsTheLinesInTheOrderGiven_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("a few") << 7;
        QTest::newRow("enough to copy on two cores") << 50000;
    }

    void gathered_holdsTheLinesInTheOrderGiven()
    {
        QFETCH(int, count);
        // Lines of every length from none up, some of them given twice.
        LineList from;
        for (int i = 0; i < count; ++i)
            from.append(QByteArrayView(QByteArray(i % 300, char('a' + i % 26))));
        GrowingArray<quint32> order;
        // The order takes every second index from the end down, then every third from the start.
        // With count 7 it is 6, 4, 2, 0, 0, 3, 6: 0 and 6 appear twice, and 1 and 5 never.
        for (int i = count - 1; i >= 0; i -= 2)
            order.push_back(static_cast<quint32>(i));
        for (int i = 0; i < count; i += 3)
            order.push_back(static_cast<quint32>(i));
        // A copy is kept because order is moved into gathered.
        const GrowingArray<quint32> given = order;
        const LineList gathered = LineList::gathered(from, std::move(order));
        QCOMPARE(gathered.size(), given.size());
        for (qsizetype i = 0; i < given.size(); ++i)
            QCOMPARE(gathered.at(i), from.at(given[i]));
        // An empty order gives an empty list.
        QCOMPARE(LineList::gathered(from, {}).size(), 0);
    }

    void chain_readsItsListsInOrder_acrossSharedAndCopiedOnes()
    {
        const LineList large = largeList("name ");
        LineChain chain;
        chain.append(lines({"/one"}));
        chain.append(large);
        chain.append(lines({"/two", "z"}));
        chain.append(LineList());
        chain.append(large);
        // The empty list adds nothing. The size is the three small lines plus the large list
        // twice: 3 + 20000 = 20003.
        QCOMPARE(chain.size(), 3 + 2 * large.size());
        QCOMPARE(chain.text(0), QString("/one"));
        QCOMPARE(chain.text(1), QString("name 00000000"));
        // Index large.size() is the large list's last line, because index 0 is "/one".
        QCOMPARE(chain.text(large.size()), QString("name 00009999"));
        QCOMPARE(chain.text(large.size() + 1), QString("/two"));
        QCOMPARE(chain.text(large.size() + 2), QString("z"));
        QCOMPARE(chain.text(chain.size() - 1), QString("name 00009999"));
        QStringList expected{"/one"};
        expected += large.toStrings();
        expected += QStringList{"/two", "z"};
        expected += large.toStrings();
        QCOMPARE(chain.toStrings(), expected);
    }

    // A large list appended twice is held once; small ones are put together.
    void chain_sharesLargeLists_andPutsSmallOnesTogether()
    {
        const LineList large = largeList("shared ");
        LineChain chain;
        for (int i = 0; i < 100; ++i)
            chain.append(lines({"small", QString::number(i)}));
        chain.append(large);
        chain.append(large);
        // The hundred small lists are copied into one part of 200 lines. Each append of the large
        // list becomes its own part sharing its bytes, giving three parts.
        QCOMPARE(chain.parts().size(), 3);
        QVERIFY(chain.parts()[1].sharesBytesWith(large));
        QVERIFY(chain.parts()[2].sharesBytesWith(large));
        QCOMPARE(chain.parts()[0].size(), 200);
        // Clearing empties the parts as well as the size.
        chain.clear();
        QCOMPARE(chain.size(), 0);
        QVERIFY(chain.parts().isEmpty());
    }

    // What a chain holds stays as it was when the lists it was given change.
    void chain_keepsItsLines_whenTheListsItWasGivenChange()
    {
        LineList small = lines({"a"});
        LineList large = largeList("big ");
        LineChain chain;
        chain.append(small);
        chain.append(large);
        // Neither change may reach the chain. Clearing large must leave the chain's share of its
        // bytes intact.
        small.append(QByteArrayView("b"));
        large.clear();
        // The copy is taken before "c" is appended, so it has 10001 lines while the chain has
        // 10002.
        const LineChain copy = chain;
        chain.append(lines({"c"}));
        QCOMPARE(copy.size(), 10001);
        QCOMPARE(copy.text(0), QString("a"));
        QCOMPARE(copy.text(1), QString("big 00000000"));
        QCOMPARE(chain.size(), 10002);
    }
};

QTEST_APPLESS_MAIN(LineListTest)
#include "tst_line_list.moc"
