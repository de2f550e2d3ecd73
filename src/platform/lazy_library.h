#pragma once
// A shared library loaded the first time one of its functions is called, not when the
// program starts. Every library the executable names is loaded, relocated and searched by
// every symbol lookup before main runs; the CUPS client and libcurl bring about thirty more
// libraries with them (Kerberos, GnuTLS, LDAP, Avahi ...), which cost a third of a bare Qt
// window's start for functions that only printing to a queue and support mail call.
//
// The library is opened once (any thread); a function that cannot be found, or a library that
// cannot be opened, throws std::runtime_error naming both.

#include <mutex>
#include <string>

class TLazyLibrary {
 public:
  explicit TLazyLibrary(const char* soname) : FSoname(soname) {}
  TLazyLibrary(const TLazyLibrary&) = delete;
  TLazyLibrary& operator=(const TLazyLibrary&) = delete;

  // The address of the named function of the library.
  void* Function(const char* name);

 private:
  const char* FSoname;
  std::once_flag FOpened;
  void* FHandle = nullptr;
  std::string FError;
};

// The function of the library with the type of its declaration in the library's header.
template <class F>
F* LazyFunction(TLazyLibrary& library, const char* name) {
  return reinterpret_cast<F*>(library.Function(name));
}
