#include "platform/instance_presence.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "support/test_env.h"

// Copies that claim at the same moment, many times over (each claim on a thread of its own, let
// go together): in every round exactly one runs, and the others are refused naming it. A copy
// that ends leaves nothing behind for the next round. Copies here are presences of their own
// ids in one process: the locks belong to each presence's open files, not to the process.
TEST(InstancePresence, CopiesClaimingTogetherLetExactlyOneRun) {
  const QString lockFile = TestEnv::FreshFolder("presence-claims") + "/settings/running.lock";
  for (const int count : {2, 3}) {
    for (int round = 0; round < 300; ++round) {
      SCOPED_TRACE(::testing::Message() << count << " copies, round " << round);
      std::vector<std::unique_ptr<TInstancePresence>> copies;
      for (int i = 0; i < count; ++i)
        copies.push_back(std::make_unique<TInstancePresence>(lockFile, std::uint32_t(100 + (i + round) % count)));
      std::vector<std::optional<std::uint32_t>> outcomes(size_t(count), std::uint32_t(0));
      std::atomic<int> ready{0};
      std::vector<std::thread> threads;
      for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
          ++ready;
          while (ready.load() < count) std::this_thread::yield();
          outcomes[size_t(i)] = copies[size_t(i)]->Claim();
        });
      for (std::thread& thread : threads) thread.join();
      std::optional<std::uint32_t> runner;
      for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(copies[size_t(i)]->Held());
        if (!outcomes[size_t(i)]) {
          ASSERT_FALSE(runner) << "two copies run";
          runner = std::uint32_t(100 + (i + round) % count);
        }
      }
      ASSERT_TRUE(runner) << "every copy was refused";
    }
  }
}

// A copy that only made itself seen (its switch off) is found by a later claim, and once it has
// ended the next claim runs.
TEST(InstancePresence, AnAnnouncedCopyIsSeenUntilItEnds) {
  const QString lockFile = TestEnv::FreshFolder("presence-announced") + "/settings/running.lock";
  auto first = std::make_unique<TInstancePresence>(lockFile, 4242);
  first->Announce();
  TInstancePresence second(lockFile, 17);
  EXPECT_EQ(second.Claim(), std::optional<std::uint32_t>(4242));
  first.reset();
  TInstancePresence third(lockFile, 99);
  EXPECT_EQ(third.Claim(), std::nullopt);
}
