#include "app/ui/single_instance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/language.h"
#include "platform/process_list.h"

namespace {
// An id no process has: its entry keeps an empty user and domain.
constexpr uint32_t kGoneId = 0x7ffffff0u;
}  // namespace

TEST(SingleInstance, TwoProcessesOfTheExactNameRefuseWithTheFirstOnesAccount) {
  LoadLanguage("EN");
  TProcesses processes;
  processes.Add(uint32_t(getpid()), "verolant");  // first listed: this test's own account
  processes.Add(kGoneId, "verolant");
  const TProcess& first = processes.Items(0);
  ASSERT_FALSE(first.User.isEmpty());
  EXPECT_EQ(InstanceRefusalText(processes, "verolant"),
            "Program is already running: " + first.Domain + "\\" + first.User + ".");
}

TEST(SingleInstance, OtherNamesAndOneCopyAreNotRefused) {
  LoadLanguage("EN");
  struct Case {
    QStringList names;
    QString expected;
  } cases[] = {
      {{"verolant"}, ""},
      {{"verolant", "Verolant"}, ""},                                          // compared case-sensitively
      {{"verolant-copy", "verolant"}, ""},                                     // a copy under another file name
      {{"bash", "verolant", "x", "verolant"}, "Program is already running."},  // first has no account
  };
  for (const Case& c : cases) {
    TProcesses processes;
    uint32_t id = kGoneId - 100;
    for (const QString& name : c.names) processes.Add(id++, name);
    EXPECT_EQ(InstanceRefusalText(processes, "verolant"), c.expected) << c.names.join(',').toStdString();
  }
}
