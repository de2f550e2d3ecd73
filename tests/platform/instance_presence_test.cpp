#include "platform/instance_presence.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "support/foreign_lock.h"
#include "support/presence_gate.h"
#include "support/test_env.h"

// Copies that claim at the same moment, many times over (each claim on a thread of its own, let
// go together): in every round exactly one runs, and the others are refused. A copy
// that ends leaves nothing behind for the next round. Copies here are presences of their own
// in one process: the locks belong to each presence's open files, not to the process. They
// have process ids of their own, or all the same one (copies in process-id namespaces of their
// own sharing the settings folder).
TEST(InstancePresence, CopiesClaimingTogetherLetExactlyOneRun) {
  const QString lockFile = TestEnv::FreshFolder("presence-claims") + "/settings/running.lock";
  for (const bool onePid : {false, true}) {
    for (const int count : {2, 3}) {
      for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(::testing::Message()
                     << count << " copies, " << (onePid ? "one process id" : "their own ids") << ", round " << round);
        const auto pidOf = [&](int i) { return onePid ? std::uint32_t(1) : std::uint32_t(100 + (i + round) % count); };
        std::vector<std::unique_ptr<TInstancePresence>> copies;
        for (int i = 0; i < count; ++i) copies.push_back(std::make_unique<TInstancePresence>(lockFile, pidOf(i)));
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
          ASSERT_FALSE(copies[size_t(i)]->Blind());
          if (!outcomes[size_t(i)]) {
            ASSERT_FALSE(runner) << "two copies run";
            runner = pidOf(i);
          }
        }
        ASSERT_TRUE(runner) << "every copy was refused";
      }
    }
  }
}

// Copies of one process id (each in a process-id namespace of its own) brought to the step where
// they decide together, none of them past it, and let go at once: exactly one runs, every time.
TEST(InstancePresence, CopiesOfOneProcessIdDecidingTogetherLetExactlyOneRun) {
  const QString lockFile = TestEnv::FreshFolder("presence-one-pid") + "/settings/running.lock";
  for (const int count : {2, 3}) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(::testing::Message() << count << " copies, round " << round);
      std::vector<std::unique_ptr<TInstancePresence>> copies;
      for (int i = 0; i < count; ++i) copies.push_back(std::make_unique<TInstancePresence>(lockFile, 1));
      TestEnv::TPresenceGate gate(lockFile);
      ASSERT_TRUE(gate.Closed);
      std::vector<std::optional<std::uint32_t>> outcomes(size_t(count), std::uint32_t(0));
      std::atomic<int> done{0};
      std::vector<std::thread> threads;
      for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
          outcomes[size_t(i)] = copies[size_t(i)]->Claim();
          ++done;
        });
      const bool together = gate.WaitForDeciding(count, [&] { return done.load(); });
      gate.Open();
      for (std::thread& thread : threads) thread.join();
      ASSERT_TRUE(together) << "the copies did not stand at the deciding step together";
      int running = 0;
      for (const auto& outcome : outcomes) running += outcome ? 0 : 1;
      ASSERT_EQ(running, 1);
    }
  }
}

// Another program's lock on the settings folder or running.lock (flock, or a POSIX record lock:
// lockf, what flock becomes on NFS; shared or exclusive) is no copy: a lone claim runs. Nor does
// it hide a copy that runs: a claim beside it is refused naming that copy. Where such locks hide
// the copies at every place, the claim runs and says that it could not look.
TEST(InstancePresence, OtherProgramsLocksAreNoCopiesAndHideNone) {
  using TestEnv::TForeignLock;
  int n = 0;
  for (const auto& c : TestEnv::ForeignLockCases) {
    SCOPED_TRACE(c.Name);
    const QString folder = TestEnv::FreshFolder(QString("presence-foreign%1").arg(++n)) + "/settings";
    const QString lockFile = folder + "/running.lock";
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile(lockFile).open(QIODevice::WriteOnly));
    std::unique_ptr<TForeignLock> onFolder, onFile;
    if (c.OnFolder) onFolder = std::make_unique<TForeignLock>(folder, c.Call, c.Kind);
    if (c.OnFile) onFile = std::make_unique<TForeignLock>(lockFile, c.Call, c.Kind);
    ASSERT_TRUE((!onFolder || onFolder->Locked) && (!onFile || onFile->Locked));
    const bool hidden = c.OnFolder && c.OnFile;
    {
      TInstancePresence lone(lockFile, 17);
      EXPECT_EQ(lone.Claim(), std::nullopt);
      EXPECT_TRUE(lone.Held());
      EXPECT_EQ(lone.Blind(), hidden);
    }
    TInstancePresence running(lockFile, 4242);
    running.Announce();
    TInstancePresence later(lockFile, 17);
    const std::optional<std::uint32_t> outcome = later.Claim();
    if (hidden) {
      EXPECT_EQ(outcome, std::nullopt);
      EXPECT_TRUE(later.Blind());
    } else {
      EXPECT_EQ(outcome, std::optional<std::uint32_t>(4242));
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
