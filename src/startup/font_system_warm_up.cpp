#include "startup/font_system_warm_up.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>

TFontSystemWarmUp::TFontSystemWarmUp() : Thread([this] { Run(); }) {}

TFontSystemWarmUp::~TFontSystemWarmUp() {
  Release(false);
  Wait();
}

void TFontSystemWarmUp::ApplicationMade() { Release(true); }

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
  Released.notify_one();
}

void TFontSystemWarmUp::Run() {
  FcInit();
  std::unique_lock lock(Lock);
  Released.wait(lock, [this] { return Decided; });
  if (!ListFonts) return;
  lock.unlock();
  QFontDatabase::families();
}
