#include "directory_tree/descendants.h"
#include "tests/support/fixtures.h"

#include <QTest>

#include <pthread.h>

namespace {

int linksDestroyed = 0;

// A node of the same shape as the tree model's.
struct Link {
    std::vector<std::unique_ptr<Link>> children;

    Link() = default;
    ~Link()
    {
        destroyDescendants(children);
        ++linksDestroyed;
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    Link(Link&&) = delete;
    Link& operator=(Link&&) = delete;
};

constexpr int chainLevels = 100'000;
constexpr std::size_t usualStack = std::size_t{8} << 20;

void* buildAndDestroyChain(void* /*unused*/)
{
    auto root = std::make_unique<Link>();
    Link* last = root.get();
    for (int level = 0; level < chainLevels; ++level) {
        last->children.push_back(std::make_unique<Link>());
        last = last->children.back().get();
    }
    root.reset();
    return nullptr;
}

// The chain is built and linksDestroyed on a thread with the stack a process
// gets by default.
int chainOnTheUsualStack()
{
    pthread_attr_t attributes;
    pthread_t thread;
    if (pthread_attr_init(&attributes) != 0 ||
        pthread_attr_setstacksize(&attributes, usualStack) != 0 ||
        pthread_create(&thread, &attributes, buildAndDestroyChain, nullptr) != 0)
        return 2;
    pthread_join(thread, nullptr);
    return linksDestroyed == chainLevels + 1 ? 0 : 1;
}

} // namespace

// The tree model's nodes own their children: a way far deeper than any tree
// view shows is linksDestroyed without running out of stack.
class DescendantsTest : public QObject {
    Q_OBJECT

private slots:
    void chainOf100000Levels_isDestroyedOnTheUsualStack()
    {
        QCOMPARE(runInChild(chainOnTheUsualStack), 0);
    }

    void everyNode_isDestroyedOnce()
    {
        linksDestroyed = 0;
        {
            Link root;
            for (int branch = 0; branch < 3; ++branch) {
                root.children.push_back(std::make_unique<Link>());
                for (int leaf = 0; leaf < 4; ++leaf)
                    root.children.back()->children.push_back(std::make_unique<Link>());
            }
        }
        QCOMPARE(linksDestroyed, 1 + 3 + 3 * 4);
    }
};

QTEST_GUILESS_MAIN(DescendantsTest)
#include "tst_descendants.moc"
