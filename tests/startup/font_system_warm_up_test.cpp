#include "startup/font_system_warm_up.h"

#include <QFontDatabase>
#include <gtest/gtest.h>
#include <vector>

// The start-up waits for the thread before the first text and again before the application
// object ends; neither wait may hang, whether or not the application was announced, and a run
// that ends early (a failed start) ends the thread with the object.
TEST(FontSystemWarmUp, EndsInEveryOrderAStartMayTake) {
  enum class TStep { Announce, Configured, Wait };
  const std::vector<std::vector<TStep>> orders = {{},
                                                  {TStep::Wait},
                                                  {TStep::Configured},
                                                  {TStep::Announce},
                                                  {TStep::Announce, TStep::Configured},
                                                  {TStep::Configured, TStep::Announce, TStep::Wait},
                                                  {TStep::Wait, TStep::Announce, TStep::Configured, TStep::Wait}};
  for (const auto& order : orders) {
    TFontSystemWarmUp fonts;
    for (const TStep step : order) {
      if (step == TStep::Announce) fonts.ApplicationMade();
      if (step == TStep::Configured) fonts.WaitForConfiguration();
      if (step == TStep::Wait) fonts.Wait();
    }
  }
  SUCCEED();
}

// After the wait Qt's font list is there, as the main window's first text needs it.
TEST(FontSystemWarmUp, QtsFontsAreListedAfterTheWait) {
  TFontSystemWarmUp fonts;
  fonts.ApplicationMade();
  fonts.WaitForConfiguration();
  EXPECT_FALSE(QFontDatabase::families().isEmpty());
}
