#include "platform/memory_settings.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  KeepFreedMemoryInProcess();
  return VerolantMain(argc, argv);
}
