#include "printers/ports/port_file_consent.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "app/language.h"
#include "app/user_messages.h"
#include "support/test_env.h"

namespace {

const TQueueExists kNoQueues = [](const QString&) { return TQueueVerdict::Unknown; };

std::vector<std::unique_ptr<TPrinterInfo>> Printers(std::initializer_list<std::pair<QString, bool>> ports) {
  std::vector<std::unique_ptr<TPrinterInfo>> list;
  for (const auto& [port, temporary] : ports) {
    auto p = std::make_unique<TPrinterInfo>();
    p->PortName = port;
    p->IsChanged = temporary;
    list.push_back(std::move(p));
  }
  return list;
}

TEST(PortFileConsent, OnlyAFileNoDefinedPrinterUsesNeedsConsent) {
  const QString dir = TestEnv::FreshFolder("consent");
  const QString existing = dir + "/existing.prn";
  QFile f(existing);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("keep me");
  f.close();
  const QString fresh = dir + "/fresh.prn";

  EXPECT_EQ(PortFileEffect(existing, kNoQueues), TPortFileEffect::Overwrites);
  EXPECT_EQ(PortFileEffect(fresh, kNoQueues), TPortFileEffect::Creates);
  EXPECT_EQ(PortFileEffect("COM1:", kNoQueues), TPortFileEffect::None);
  EXPECT_EQ(PortFileEffect("TCP_10.0.0.1", kNoQueues), TPortFileEffect::None);
  EXPECT_EQ(PortFileEffect("/dev/null", kNoQueues), TPortFileEffect::None);  // a device is not truncated

  // The defined printer names the file another way; a temporary printer does not count.
  const auto printers = Printers({{dir + "/../consent/existing.prn", false}, {fresh, true}});
  std::vector<std::pair<QString, TPortFileEffect>> asked;
  const TPortFileConsent refuse = [&](const QString& path, TPortFileEffect e) {
    asked.push_back({path, e});
    return false;
  };
  EXPECT_TRUE(MayUsePortFromLabel(existing, printers, refuse, kNoQueues));
  EXPECT_TRUE(MayUsePortFromLabel("COM1:", printers, refuse, kNoQueues));
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(MayUsePortFromLabel(fresh, printers, refuse, kNoQueues));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, fresh);
  EXPECT_EQ(asked[0].second, TPortFileEffect::Creates);
  EXPECT_FALSE(MayUsePortFromLabel(fresh, printers, {}, kNoQueues));  // nobody to ask: no
  EXPECT_TRUE(MayUsePortFromLabel(
      fresh, printers, [](const QString&, TPortFileEffect) { return true; }, kNoQueues));
  EXPECT_FALSE(QFileInfo::exists(fresh));  // asking never creates
}

TEST(PortFileConsent, AskingGoesThroughTheMessageBoxAndDefaultsToNo) {
  InitLanguageLists();
  LoadLanguage("EN");
  TMessageBoxRequest seen;
  TModalResult answer = mrYes;
  const TMessageBoxHandler old = SetMessageBoxHandler([&](const TMessageBoxRequest& r) {
    seen = r;
    return answer;
  });
  EXPECT_TRUE(AskPortFileConsent("/tmp/x.prn", TPortFileEffect::Overwrites));
  EXPECT_TRUE(seen.Text.contains("/tmp/x.prn")) << seen.Text.toStdString();
  EXPECT_TRUE(seen.Text.contains("overwrite"));
  EXPECT_EQ(seen.Buttons, mbYesNo);
  EXPECT_EQ(seen.DefaultResult, mrNo);
  answer = mrNo;
  EXPECT_FALSE(AskPortFileConsent("/tmp/x.prn", TPortFileEffect::Creates));
  SetMessageBoxHandler(old);
}

}  // namespace
