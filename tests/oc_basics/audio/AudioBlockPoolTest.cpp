/*
 * Covers audio blocks and the pool that recycles them. A block keeps a storage size apart from its
 * current channels and capacity, plus cursors that move as samples are consumed. The pool hands
 * out a free block, resized to the request, or makes a new one when it has none; the caller gives
 * it back with releaseBuffer. The tests pin down which free block is chosen, that making one does
 * not hold the pool's lock, and that blocks can be linked into a list.
 */
#include <oc_basics/audio/AudioBufferPoolTemplate.h>
#include <oc_basics/audio/BufferPoolHolder.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using oc::OrvaAudioBlock;

TEST(OrvaAudioBlock, FreshBlockIsEmptyWithUnsetInputRange)
{
    OrvaAudioBlock block(2, 512);
    EXPECT_EQ(block.NumberOfChannels(), 2);
    EXPECT_EQ(block.Capacity(), 512);
    EXPECT_EQ(block.Fill(), 0);
    EXPECT_TRUE(block.Empty());
    EXPECT_EQ(block.InputStart(), -1);
    EXPECT_EQ(block.InputEnd(), -1);
    EXPECT_EQ(block.Tag(), 0);
    EXPECT_EQ(block.getNumSamplesAllocated(), 1024);
}

TEST(OrvaAudioBlock, AdvanceMovesCursorsAndResetRewinds)
{
    OrvaAudioBlock block(2, 256);
    // Each sample holds its own index, negated in the second channel, so a value read through a
    // cursor tells where that cursor stands.
    for (int i = 0; i < 256; ++i)
    {
        block.Channel(0)[i] = (float) i;
        block.Channel(1)[i] = (float) -i;
    }
    block.Update(1000, 256, 10, 20, 7);
    block.Advance(100);
    // The start frame moves with the cursors: 1000 + 100 = 1100, and 256 - 100 = 156 samples
    // remain.
    EXPECT_EQ(block.CurrentFrame(), 1100);
    EXPECT_EQ(block.Fill(), 156);
    EXPECT_EQ(block.Channel(0)[0], 100.0f);
    EXPECT_EQ(block.Channel(1)[0], -100.0f);
    EXPECT_EQ(block.Channels()[1], block.Channel(1));

    block.Reset();
    EXPECT_EQ(block.CurrentFrame(), 0);
    EXPECT_EQ(block.Fill(), 0);
    // Index 5 reads 5 only if the cursor is back at the start; left where Advance put it, it would
    // read 105.
    EXPECT_EQ(block.Channel(0)[5], 5.0f) << "reset keeps the samples";
}

TEST(OrvaAudioBlock, ResizeRemembersLargestSizeAndMakesCursorsForNewChannels)
{
    OrvaAudioBlock block(2, 1024);
    block.Resize(1, 100);
    EXPECT_EQ(block.NumberOfChannels(), 1);
    EXPECT_EQ(block.Capacity(), 100);
    // 1 x 100 samples need far less than the 2 x 1024 = 2048 already there, and shrinking keeps
    // that storage. The next resize needs 4 x 1024 = 4096 and has to grow it.
    EXPECT_EQ(block.getNumSamplesAllocated(), 2048);
    block.Resize(4, 1024);
    EXPECT_EQ(block.getNumSamplesAllocated(), 4096);
    for (int ch = 0; ch < 4; ++ch)
        block.Channel(ch)[1023] = 1.0f; // every cursor points into real storage
    EXPECT_EQ(block.CurrentFrame(), 0);
}

using Pool = oc::AudioBufferPoolTemplate<OrvaAudioBlock>;

TEST(AudioBufferPool, EmptyPoolMakesNewBlock)
{
    Pool pool;
    auto* block = pool.acquireBuffer(2, 300);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Capacity(), 300);
    EXPECT_EQ(block->InputStart(), -1);
    EXPECT_EQ(block->Fill(), 0);
    EXPECT_EQ(block->Tag(), 0);
    // An acquired block belongs to the caller, who may delete it instead of releasing it.
    delete block;
}

TEST(AudioBufferPool, BestFitKeepsTheCandidateRule)
{
    struct Case
    {
        std::vector<int> sizes; // samples allocated of the free blocks, in list order
        size_t expected;        // which of them a request of 2 x 1184 = 2368 returns
    };
    // A too-small first entry stays the candidate against larger fitting ones; otherwise the smallest fit
    // wins.
    const Case cases[] = {{{2048, 4096, 8192}, 0},
                          {{8192, 4096}, 1},
                          {{1000, 2000, 8192}, 1},
                          {{4096, 4096}, 0},
                          {{8192, 2368, 4096}, 1}};
    // Against a need of 2368, 2048 is too small but is still taken before 4096 and is grown. In
    // the third case 2000 wins over both 1000 and the fitting 8192. Of two equal blocks the first
    // is taken, and an exact 2368 beats 4096.
    for (const auto& c : cases)
    {
        Pool pool;
        std::vector<OrvaAudioBlock*> blocks;
        for (int samples : c.sizes)
        {
            // With a single channel the allocated count equals the listed number.
            blocks.push_back(new OrvaAudioBlock(1, samples));
            pool.releaseBuffer(blocks.back());
        }
        auto* block = pool.acquireBuffer(2, 1184);
        EXPECT_EQ(block, blocks[c.expected])
            << "case with " << c.sizes.size() << " blocks, first " << c.sizes[0];
        EXPECT_EQ(block->NumberOfChannels(), 2);
        EXPECT_EQ(block->Capacity(), 1184);
        // A block that was too small grows to 2368, while a larger one keeps its storage, for
        // example 4096.
        EXPECT_EQ(block->getNumSamplesAllocated(), std::max(2368, c.sizes[c.expected]));
        EXPECT_EQ(pool.getNumFree(), (int) c.sizes.size() - 1);
        pool.releaseBuffer(block);
    }
}

TEST(AudioBufferPool, ReleasingNullChangesNothingAndReleasedBlocksAreReused)
{
    Pool pool;
    pool.releaseBuffer(nullptr);
    EXPECT_EQ(pool.getNumFree(), 0);
    auto* block = pool.acquireBuffer(2, 64);
    pool.releaseBuffer(block);
    EXPECT_EQ(pool.getNumFree(), 1);
    EXPECT_EQ(pool.acquireBuffer(2, 64), block);
    pool.releaseBuffer(block);
}

namespace
{
/** A block whose making waits for another thread's use of the pool: if the pool were still locked
    while making it, that use could not finish until the wait gave up. */
struct SlowBlock
{
    // The pool calls the constructor with channels and samples only, so the block finds the pool
    // through a static pointer that the test sets first.
    static inline oc::AudioBufferPoolTemplate<SlowBlock>* pool = nullptr;
    static inline std::atomic<bool> otherThreadGotThrough{false};
    static inline std::atomic<bool> otherThreadDone{false};

    SlowBlock(int channels, int samples) : allocated(channels * samples)
    {
        // Detached: if the pool is locked, the thread can only finish after this constructor returns.
        std::thread(
            []
            {
                (void) pool->getNumFree();
                otherThreadDone = true;
            })
            .detach();
        // The limit turns a pool that stays locked into a failed check rather than a deadlock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!otherThreadDone && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // This keeps what was true during construction. otherThreadDone may still become true
        // later, once the constructor has returned and a lock is free again.
        otherThreadGotThrough = otherThreadDone.load();
    }
    int getNumSamplesAllocated() const { return allocated; }
    void resize(int channels, int samples) { allocated = channels * samples; }
    int allocated;
};
} // namespace

TEST(AudioBufferPool, NewBlocksAreMadeOutsideThePoolsLock)
{
    oc::AudioBufferPoolTemplate<SlowBlock> pool;
    SlowBlock::pool = &pool;
    auto* block = pool.acquireBuffer(2, 64);
    EXPECT_TRUE(SlowBlock::otherThreadGotThrough);
    // The pool must outlive the other thread's call.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!SlowBlock::otherThreadDone && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(SlowBlock::otherThreadDone);
    pool.releaseBuffer(block);
    // The pool is local to this test, so the static pointer must not outlast it.
    SlowBlock::pool = nullptr;
}

TEST(AudioBufferPool, HolderSharesOnePool)
{
    auto holder = oc::BufferPoolHolder::New();
    auto* block = holder->getPool().acquireBuffer(2, 32);
    holder->getPool().releaseBuffer(block);
    // The two earlier getPool calls must have reached the same pool for the released block to be
    // counted here.
    EXPECT_EQ(holder->getPool().getNumFree(), 1);
}

TEST(OrvaAudioBlock, SitsInAnIntrusiveList)
{
    OrvaAudioBlock a(1, 8), b(1, 8);
    kt::List<OrvaAudioBlock> queue;
    queue.push_back(a);
    queue.push_back(b);
    EXPECT_EQ(queue.size(), 2u);
    // The list links the blocks themselves, so its front is the very object that was pushed and
    // not a copy.
    EXPECT_EQ(&queue.front(), &a);
    queue.clear();
}
