// The shared instances and the player's ledger: defaults, stored keys, and what survives a
// restart of the process.
#include "Data/GameManager.h"
#include "DataFixture.h"

#include <atomic>
#include <climits>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

// Checks the static GameManager accessors against the raw keys of the store in both directions: a
// call is followed by a look at its key, or a key is written and then read through the accessor.
// The fixture opens a new store for every test, so flags and counts start at their defaults. The
// ad counters live in the shared instance instead, which the fixture does not reset. The singleton
// test at the end needs no store and races threads for the first use of a probe type.
class GameManagerTest : public DataTest {};

TEST_F(GameManagerTest, FreshInstallDefaults) {
    EXPECT_TRUE(GameManager::isFirstBoot());
    EXPECT_TRUE(GameManager::isSoundEnable());
    EXPECT_EQ(GameManager::getHintCheckCount(), 0);
    EXPECT_FALSE(GameManager::isCheckHint(1, 1));
    EXPECT_FALSE(GameManager::isCheckHint(-3, 0));
    // Reading writes nothing.
    EXPECT_FALSE(store().hasKey("FirstBoot"));
    EXPECT_FALSE(store().hasKey("SoundEnable"));
}

TEST_F(GameManagerTest, LedgerWritesTheirKeys) {
    GameManager::updateFirstBoot();
    GameManager::setSoundEnable(false);
    for (int i = 0; i < 3; ++i)
        GameManager::incrementHintCheckCount();
    GameManager::checkHint(2, 5);

    EXPECT_FALSE(store().getBool("FirstBoot", true));
    EXPECT_FALSE(store().getBool("SoundEnable", true));
    EXPECT_EQ(store().getInt("CheckHintCount"), 3);
    EXPECT_TRUE(store().getBool("CheckHint2-5"));
    // The key joins the two ids in call order, so checkHint(2, 5) marks "CheckHint2-5" and leaves
    // the swapped pair unmarked.
    EXPECT_FALSE(store().hasKey("CheckHint5-2"));

    EXPECT_FALSE(GameManager::isFirstBoot());
    EXPECT_FALSE(GameManager::isSoundEnable());
    EXPECT_EQ(GameManager::getHintCheckCount(), 3);
    EXPECT_TRUE(GameManager::isCheckHint(2, 5));
    EXPECT_FALSE(GameManager::isCheckHint(5, 2));

    GameManager::setSoundEnable(true);
    EXPECT_TRUE(GameManager::isSoundEnable());
}

TEST_F(GameManagerTest, NoValueIsCachedInMemory) {
    EXPECT_EQ(GameManager::getHintCheckCount(), 0);
    // The count has already been read as 0, so a value kept from that read would show up below as
    // 0 instead of 2.
    store().setInt("CheckHintCount", 2);
    store().setBool("CheckHint1-1", true);
    EXPECT_EQ(GameManager::getHintCheckCount(), 2);
    EXPECT_TRUE(GameManager::isCheckHint(1, 1));
    GameManager::incrementHintCheckCount();
    EXPECT_EQ(store().getInt("CheckHintCount"), 3);
}

TEST_F(GameManagerTest, HintCountAtTheLargestIntDoesNotOverflow) {
    // One more than INT_MAX would be signed overflow, which is undefined, so the count has to stay
    // where it is.
    store().setInt("CheckHintCount", INT_MAX);
    GameManager::incrementHintCheckCount();
    EXPECT_EQ(GameManager::getHintCheckCount(), INT_MAX);
}

TEST_F(GameManagerTest, SharedInstanceIsOneObjectAndCountersLiveOnlyForTheRun) {
    GameManager* first = Singleton<GameManager>::getInstance();
    GameManager* second = Singleton<GameManager>::getInstance();
    ASSERT_EQ(first, second);
    // The instance outlives a single test, so the counter is compared with the value found here
    // and not with 0.
    const int before = first->trapAdCounter;
    first->trapAdCounter += 2;
    first->playAdCounter = 5;
    EXPECT_EQ(second->trapAdCounter, before + 2);
    EXPECT_EQ(second->playAdCounter, 5);
    first->trapAdCounter = 0;
    first->playAdCounter = 0;

    // A restart: a new instance and the store opened again.
    GameManager::checkHint(3, 4);
    GameManager::updateFirstBoot();
    reopenStore();
    // A local object plays the new process, since getInstance() would hand back the instance used
    // above.
    const GameManager restarted;
    EXPECT_EQ(restarted.trapAdCounter, 0);
    EXPECT_EQ(restarted.playAdCounter, 0);
    EXPECT_EQ(restarted.selectAdCounter, 0);
    EXPECT_TRUE(GameManager::isCheckHint(3, 4));
    EXPECT_FALSE(GameManager::isFirstBoot());
}

/// Counts its constructions, to see when and how often the shared instance is made.
struct Probe : Singleton<Probe> {
    // Atomic so that constructions on two threads at once would both be counted.
    static inline std::atomic<int> constructed{0};
    Probe() { ++constructed; }
};

TEST(SingletonTest, CreatedOnFirstUseOnceEvenWhenThreadsRace) {
    static_assert(std::has_virtual_destructor_v<Singleton<Probe>>);
    EXPECT_EQ(Probe::constructed.load(), 0);
    std::vector<std::thread> threads;
    // Sized before the threads start: every thread writes its own element and nothing reallocates,
    // so no lock is needed.
    std::vector<Probe*> seen(8);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = Singleton<Probe>::getInstance(); });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(Probe::constructed.load(), 1);
    for (Probe* p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_NE(seen[0], nullptr);
}

} // namespace
