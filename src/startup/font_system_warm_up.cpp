#include "startup/font_system_warm_up.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>

TFontSystemWarmUp::TFontSystemWarmUp() : Thread([this] { Run(); }) {}

TFontSystemWarmUp::~TFontSystemWarmUp() { Wait(); }

void TFontSystemWarmUp::ApplicationMade() { Release(true); }

void TFontSystemWarmUp::WaitForConfiguration() {
  std::unique_lock lock(Lock);
  Changed.wait(lock, [this] { return ConfigurationLoaded; });
}

void TFontSystemWarmUp::Wait() {
  Release(false);  // a wait before ApplicationMade must not wait for ever
  if (Thread.joinable()) Thread.join();
}

void TFontSystemWarmUp::Release(bool listFonts) {
  {
    std::lock_guard lock(Lock);
    if (Decided) return;
    Decided = true;
    ListFonts = listFonts;
  }
  Changed.notify_all();
}

void TFontSystemWarmUp::Run() {
  FcInit();
  std::unique_lock lock(Lock);
  ConfigurationLoaded = true;
  Changed.notify_all();
  Changed.wait(lock, [this] { return Decided; });
  if (!ListFonts) return;
  lock.unlock();
  // Under Qt's own lock: a first text on the user-interface thread meanwhile waits for the
  // list instead of making it a second time.
  QFontDatabase::families();
}
