#include "app/ui/single_instance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/language.h"
#include "platform/process_list.h"

namespace {
// An id no process has: its entry keeps an empty user and domain.
constexpr uint32_t kGoneId = 0x7ffffff0u;
}  // namespace

// The refusal names the running copy's account when it can be told, and is said without one
// when the copy ended before it was asked.
TEST(SingleInstance, TheRefusalNamesTheRunningCopysAccountWhenKnown) {
  LoadLanguage("EN");
  const TProcess running(uint32_t(getpid()), "verolant");
  ASSERT_FALSE(running.User.isEmpty());
  EXPECT_EQ(InstanceRefusalText(running), "Program is already running: " + running.Domain + "\\" + running.User + ".");
  EXPECT_EQ(InstanceRefusalText(TProcess(kGoneId, "verolant")), "Program is already running.");
}
