/*
 * Checks that givePagesBack, given a range inside a buffer, zeroes exactly the whole pages within
 * that range. Every other byte must keep its value, including the partial pages at the range's
 * ends.
 */
#include "files/memory_blocks.h"

#include <QTest>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

class TestMemoryBlocks : public QObject {
    Q_OBJECT

private slots:
    void givePagesBack_zeroesOnlyTheWholePagesWithin_data()
    {
        QTest::addColumn<qsizetype>("offset"); // into a page-aligned buffer
        QTest::addColumn<qsizetype>("bytes");
        const qsizetype page = ::sysconf(_SC_PAGESIZE);
        QTest::newRow("whole pages") << page << 3 * page;
        QTest::newRow("parts of pages at both ends") << page + 100 << 3 * page;
        QTest::newRow("within one page") << page + 100 << page / 2;
        QTest::newRow("across one boundary, no whole page") << page - 100 << page;
        QTest::newRow("many steps, unaligned") << qsizetype(123) << qsizetype(9) * 1024 * 1024;
    }

    void givePagesBack_zeroesOnlyTheWholePagesWithin()
    {
        QFETCH(qsizetype, offset);
        QFETCH(qsizetype, bytes);
        const qsizetype page = ::sysconf(_SC_PAGESIZE);
        // The buffer runs to the range's end plus two pages, rounded down to whole pages. With
        // 4096-byte pages, offset 4196 and 2048 bytes give (4196 + 2048 + 8192) / 4096 * 4096 =
        // 12288.
        const qsizetype size = (offset + bytes + 2 * page) / page * page;
        auto* buffer = static_cast<unsigned char*>(std::aligned_alloc(size_t(page), size_t(size)));
        QVERIFY(buffer);
        std::memset(buffer, 0xab, size_t(size));
        givePagesBack(buffer + offset, size_t(bytes));
        // The start is rounded up and the end down to page boundaries. For offset 4196 and 2048
        // bytes these are 8192 and 4096, an empty span, so no byte may be zeroed.
        const qsizetype firstWhole = (offset + page - 1) / page * page;
        const qsizetype endOfWhole = (offset + bytes) / page * page;
        qsizetype wrong = -1;
        // Stops at the first wrong byte and records its index.
        for (qsizetype i = 0; i < size && wrong < 0; ++i) {
            const bool given = i >= firstWhole && i < endOfWhole;
            if (buffer[i] != (given ? 0 : 0xab))
                wrong = i;
        }
        // The buffer is freed before the comparison, because a failing QCOMPARE returns from the
        // function.
        std::free(buffer);
        QCOMPARE(wrong, -1);
    }
};

QTEST_APPLESS_MAIN(TestMemoryBlocks)
#include "tst_memory_blocks.moc"
