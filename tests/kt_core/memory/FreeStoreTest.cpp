#include <kt_core/diagnostic/Error.h>
#include <kt_core/lockfree/LockFreeStack.h>
#include <kt_core/memory/FifoFreeStoreWithoutTLS.h>
#include <kt_core/memory/GlobalFifoFreeStore.h>
#include <kt_core/memory/GlobalPagedFreeStore.h>
#include <kt_core/memory/PagedFreeStore.h>
#include <kt_core/memory/RefCountedSingleton.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace
{

template <class Fn>
juce::String errorTextOf(Fn&& fn)
{
    try
    {
        fn();
    }
    catch (const kt::Error& e)
    {
        return e.getReasonText();
    }
    return "no error";
}

TEST(PagedFreeStore, AFreedPageIsReusedOnlyFromTheSecondTickAndReturnedTwoTicksLater)
{
    kt::PagedFreeStore store(8192, false);
    EXPECT_EQ(store.getPageBytesAvailable(), 8176u);
    EXPECT_EQ(store.getPagesLeft(), 32768);

    void* page = store.allocate();
    kt::PagedFreeStore::deallocate(page);

    std::vector<void*> others;
    others.push_back(store.allocate());
    EXPECT_NE(others.back(), page); // not at once
    store.doOncePerSecond();
    others.push_back(store.allocate());
    EXPECT_NE(others.back(), page); // not after one tick
    store.doOncePerSecond();
    void* reused = store.allocate();
    EXPECT_EQ(reused, page); // reusable at the second tick

    kt::PagedFreeStore::deallocate(reused);
    const int left = store.getPagesLeft();
    store.doOncePerSecond();
    store.doOncePerSecond(); // reusable now, but nobody takes it
    EXPECT_EQ(store.getPagesLeft(), left);
    store.doOncePerSecond();
    store.doOncePerSecond();
    EXPECT_EQ(store.getPagesLeft(), left + 1); // given back to the system

    for (void* p : others)
        kt::PagedFreeStore::deallocate(p);
}

TEST(PagedFreeStore, AKeptPageIsHandedOutAtOnceAndTakesTheDelayedWayBackWhenUnused)
{
    kt::PagedFreeStore store(8192, false);
    EXPECT_EQ(store.takeKept(), nullptr);

    void* page = store.allocate();
    ASSERT_TRUE(kt::PagedFreeStore::keepForReuse(page));
    EXPECT_EQ(store.takeKept(), page);
    EXPECT_EQ(store.takeKept(), nullptr);

    // Kept, then unused from one tick to the next: freed the delayed way, and handed out again from there.
    ASSERT_TRUE(kt::PagedFreeStore::keepForReuse(page));
    store.doOncePerSecond(); // the page was kept after the last tick: stays
    EXPECT_EQ(store.takeKept(), page);
    ASSERT_TRUE(kt::PagedFreeStore::keepForReuse(page));
    store.doOncePerSecond();
    store.doOncePerSecond(); // unused since the tick before
    EXPECT_EQ(store.takeKept(), nullptr);
    store.doOncePerSecond();
    EXPECT_EQ(store.allocate(), page);
    kt::PagedFreeStore::deallocate(page);
}

TEST(PagedFreeStore, WhileKeptPagesAreTakenOneStaysAsTheSpareAcrossTicks)
{
    // A steady stream of blocks: mostly the old block is given back just before the next is taken, so one
    // kept page sits unused all along; now and then the old block comes back only after its successor was
    // taken, and that is when the spare is needed.
    kt::PagedFreeStore store(8192, false);
    ASSERT_TRUE(kt::PagedFreeStore::keepForReuse(store.allocate()));
    void* inUse = store.allocate();
    for (int second = 0; second < 3; ++second)
    {
        for (int block = 0; block < 50; ++block)
        {
            ASSERT_TRUE(kt::PagedFreeStore::keepForReuse(inUse));
            inUse = store.takeKept();
            ASSERT_NE(inUse, nullptr);
        }
        store.doOncePerSecond();
    }
    void* next = store.takeKept(); // the late give-back
    EXPECT_NE(next, nullptr);
    ASSERT_TRUE(kt::PagedFreeStore::keepForReuse(inUse));
    inUse = next;

    // Once nothing is taken for a whole second, the spare goes the delayed way too.
    store.doOncePerSecond();
    store.doOncePerSecond();
    EXPECT_EQ(store.takeKept(), nullptr);
    if (inUse != nullptr)
        kt::PagedFreeStore::deallocate(inUse);
}

TEST(PagedFreeStore, OnlyALimitedNumberOfPagesIsKept)
{
    kt::PagedFreeStore store(8192, false);
    std::vector<void*> pages;
    for (int i = 0; i <= kt::PagedFreeStore::maxKeptPages; ++i)
        pages.push_back(store.allocate());
    for (int i = 0; i < kt::PagedFreeStore::maxKeptPages; ++i)
        EXPECT_TRUE(kt::PagedFreeStore::keepForReuse(pages[size_t(i)]));
    EXPECT_FALSE(kt::PagedFreeStore::keepForReuse(pages.back()));
    kt::PagedFreeStore::deallocate(pages.back());
}

TEST(PagedFreeStore, ThePageBudgetRefusesTheRequestThatFindsItAtOne)
{
    // 64 MiB pages make a budget of 4; the system is asked for address space only.
    kt::PagedFreeStore store(64u << 20, false);
    ASSERT_EQ(store.getPagesLeft(), 4);
    std::vector<void*> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(store.allocate());
    EXPECT_EQ(errorTextOf([&] { store.allocate(); }), "the limit of memory allocations was reached");
    EXPECT_EQ(errorTextOf([&] { store.allocate(); }), "the limit of memory allocations was reached");
    EXPECT_EQ(store.getPagesLeft(), 1);

    // Pages come back to the budget only when they go back to the system.
    kt::PagedFreeStore::deallocate(pages.back());
    pages.pop_back();
    for (int i = 0; i < 4; ++i)
        store.doOncePerSecond();
    EXPECT_EQ(store.getPagesLeft(), 2);
    pages.push_back(store.allocate());
    for (void* p : pages)
        kt::PagedFreeStore::deallocate(p);
}

TEST(FifoFreeStore, TheLargestRequestFitsAndOneByteMoreIsRefused)
{
    kt::FifoFreeStoreWithoutTLS store;
    const auto largest = store.getMaximumRequest();
    EXPECT_EQ(largest, 8176u - 24u - 8u);
    EXPECT_EQ(errorTextOf([&] { store.allocate(largest + 1); }), "the memory request was too large");

    void* big = store.allocate(largest);
    std::memset(big, 0xAB, largest);
    void* next = store.allocate(8);
    EXPECT_GE(std::abs(static_cast<char*>(next) - static_cast<char*>(big)), 8000); // the block was full
    kt::FifoFreeStoreWithoutTLS::deallocate(big);
    kt::FifoFreeStoreWithoutTLS::deallocate(next);
}

TEST(FifoFreeStore, AllocationsFollowEachOtherAlignedAndMoveToANewPageWhenFull)
{
    kt::FifoFreeStoreWithoutTLS store;
    std::vector<char*> blocks;
    for (int i = 0; i < 20; ++i)
    {
        auto* p = static_cast<char*>(store.allocate(1001));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
        blocks.push_back(p);
    }
    int pageChanges = 0;
    for (size_t i = 1; i < blocks.size(); ++i)
    {
        const auto step = blocks[i] - blocks[i - 1];
        if (step == 1008 + 8)
            continue;
        ++pageChanges;
    }
    EXPECT_EQ(pageChanges, 2); // eight 1016-byte slots fit into a page
    for (auto* p : blocks)
        kt::FifoFreeStoreWithoutTLS::deallocate(p);
}

TEST(FifoFreeStore, ABlockEmptiedByABatchOfFreesIsTheNextBlock)
{
    kt::FifoFreeStoreWithoutTLS store;
    auto pages = kt::GlobalPagedFreeStore::getInstance();
    const auto largest = store.getMaximumRequest();
    const auto systemPagesBefore = pages->getSystemAllocations();

    std::vector<void*> first;
    for (int i = 0; i < 4; ++i)
        first.push_back(store.allocate(largest / 4 - 16));
    void* second = store.allocate(largest); // closes the first block
    {
        kt::FifoFreeStoreWithoutTLS::DeallocationBatch batch;
        for (auto* p : first)
            batch.add(p);
    }
    void* reused = store.allocate(largest); // the next block is the emptied first one
    EXPECT_EQ(reused, first[0]);
    kt::FifoFreeStoreWithoutTLS::deallocate(second);
    kt::FifoFreeStoreWithoutTLS::deallocate(reused);
    EXPECT_LE(pages->getSystemAllocations() - systemPagesBefore, 3u);
}

TEST(FifoFreeStore, TheBlockReadiedAheadFollowsTheFullOneBeforeAnyOtherPage)
{
    kt::FifoFreeStoreWithoutTLS store;
    const auto largest = store.getMaximumRequest();
    void* full = store.allocate(largest); // the active block has no room left
    store.reserveNextBlock();
    store.reserveNextBlock(); // one is enough; a second call keeps it

    // Another store empties a block now: without the reservation it would be the next block taken.
    kt::FifoFreeStoreWithoutTLS other;
    void* emptied = other.allocate(largest);
    void* closing = other.allocate(largest);
    kt::FifoFreeStoreWithoutTLS::deallocate(emptied);

    void* next = store.allocate(largest);
    EXPECT_NE(next, emptied) << "the readied block, not the page emptied since";
    void* afterThat = store.allocate(largest);
    EXPECT_EQ(afterThat, emptied) << "without a readied block the store takes pages as before";
    for (auto* p : {full, next, afterThat, closing})
        kt::FifoFreeStoreWithoutTLS::deallocate(p);
}

TEST(FifoFreeStore, ManyThreadsAllocateAndFreeWithoutSharingMemory)
{
    kt::FifoFreeStoreWithoutTLS store;
    std::vector<std::thread> threads;
    std::atomic<int> corrupt{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                std::vector<unsigned char*> mine;
                for (int round = 0; round < 2000; ++round)
                {
                    const size_t size = size_t(16 + (round * 37 + t) % 300);
                    auto* p = static_cast<unsigned char*>(store.allocate(size));
                    std::memset(p, t + 1, size);
                    p[0] = (unsigned char) (size & 0xff);
                    p[1] = (unsigned char) (size >> 8);
                    mine.push_back(p);
                    if (mine.size() > 20)
                    {
                        auto* old = mine.front();
                        const size_t oldSize = size_t(old[0]) | size_t(old[1]) << 8;
                        for (size_t i = 2; i < oldSize; ++i)
                            if (old[i] != t + 1)
                            {
                                ++corrupt;
                                break;
                            }
                        kt::FifoFreeStoreWithoutTLS::deallocate(old);
                        mine.erase(mine.begin());
                    }
                }
                for (auto* p : mine)
                    kt::FifoFreeStoreWithoutTLS::deallocate(p);
            });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(corrupt.load(), 0);
}

struct Node : kt::LockFreeStack<Node>::Node
{
    int id = 0;
};

TEST(LockFreeStack, ConcurrentPushAndPopLoseAndDuplicateNothing)
{
    kt::LockFreeStack<Node> stack;
    std::vector<Node> nodes(64);
    for (int i = 0; i < 64; ++i)
    {
        nodes[size_t(i)].id = i;
        stack.push_front(&nodes[size_t(i)]);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                    if (auto* n = stack.pop_front())
                        stack.push_front(n);
            });
    for (auto& t : threads)
        t.join();

    std::set<int> seen;
    int popped = 0;
    while (auto* n = stack.pop_front())
    {
        seen.insert(n->id);
        ++popped;
    }
    EXPECT_EQ(popped, 64);
    EXPECT_EQ(seen.size(), 64u);
}

struct OnDemand : kt::RefCountedSingleton<OnDemand>
{
    OnDemand() : kt::RefCountedSingleton<OnDemand>(kt::SingletonLifetime::createOnDemand) { ++constructed; }
    ~OnDemand() override { ++destroyed; }
    static inline std::atomic<int> constructed{0}, destroyed{0};
};

struct Once : kt::RefCountedSingleton<Once>
{
    Once() : kt::RefCountedSingleton<Once>(kt::SingletonLifetime::createOnce) {}
};

TEST(RefCountedSingleton, ConcurrentFirstUseCreatesOneInstanceThatDiesWithItsLastReference)
{
    // Counted from here: a repeated run of the test finds the counters of the runs before.
    const int constructedBefore = OnDemand::constructed.load(), destroyedBefore = OnDemand::destroyed.load();
    std::vector<OnDemand::Ptr> held(8);
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&, i] { held[size_t(i)] = OnDemand::getInstance(); });
        for (auto& t : threads)
            t.join();
    }
    EXPECT_EQ(OnDemand::constructed.load(), constructedBefore + 1);
    for (auto& p : held)
        EXPECT_EQ(p.get(), held[0].get());
    held.clear();
    EXPECT_EQ(OnDemand::destroyed.load(), destroyedBefore + 1);

    auto again = OnDemand::getInstance(); // created again on the next use
    EXPECT_EQ(OnDemand::constructed.load(), constructedBefore + 2);
}

TEST(RefCountedSingleton, ACreateOnceSingletonCannotBeCreatedTwice)
{
    // The one creation a process allows happens in the first run; repeated runs only see the refusal.
    static bool createdInAnEarlierRun = false;
    if (!std::exchange(createdInAnEarlierRun, true))
        Once::getInstance().reset();
    EXPECT_EQ(errorTextOf([] { Once::getInstance(); }), "the singleton was created once already");
}

TEST(GlobalFifoFreeStore, EachTagHasItsOwnProcessWideStore)
{
    struct TagA
    {
    };
    struct TagB
    {
    };
    auto a1 = kt::GlobalFifoFreeStore<TagA>::getInstance();
    auto a2 = kt::GlobalFifoFreeStore<TagA>::getInstance();
    auto b = kt::GlobalFifoFreeStore<TagB>::getInstance();
    EXPECT_EQ(a1.get(), a2.get());
    EXPECT_NE(static_cast<void*>(a1.get()), static_cast<void*>(b.get()));
    void* p = a1->allocate(100);
    kt::GlobalFifoFreeStore<TagA>::deallocate(p);
}

} // namespace
