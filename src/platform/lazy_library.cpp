/*
 * Opens a shared library on the first lookup and finds its functions by name.
 */
#include "platform/lazy_library.h"

#include <dlfcn.h>

#include <stdexcept>

void* TLazyLibrary::Function(const char* name) {
  std::call_once(FOpened, [this] {
    // A failed open is not tried again: later calls throw with the kept message.
    FHandle = dlopen(FSoname, RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) {
      const char* error = dlerror();
      FError = error ? error : "unknown error";
    }
  });
  if (!FHandle) throw std::runtime_error(std::string("the library ") + FSoname + " cannot be loaded: " + FError);
  void* function = dlsym(FHandle, name);
  if (!function) throw std::runtime_error(std::string("the library ") + FSoname + " has no function " + name);
  return function;
}
