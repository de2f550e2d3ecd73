/*
 * Tests loading a shared library on first use and looking up functions in it by name. A missing
 * library or function comes back as a std::runtime_error whose text names what was not found.
 */
#include "platform/lazy_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Gives the text of the error, or an empty string when the lookup succeeds, so the searches below
// then fail.
std::string ErrorOf(TLazyLibrary& library, const char* name) {
  try {
    library.Function(name);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return {};
}

}  // namespace

TEST(LazyLibrary, GivesTheFunctionOrSaysWhichLibraryOrFunctionIsMissing) {
  TLazyLibrary libc("libc.so.6");
  const auto length = LazyFunction<decltype(::strlen)>(libc, "strlen");
  EXPECT_EQ(length("label"), 5u);
  const std::string noFunction = ErrorOf(libc, "no_such_function_here");
  EXPECT_NE(noFunction.find("libc.so.6"), std::string::npos) << noFunction;
  EXPECT_NE(noFunction.find("no_such_function_here"), std::string::npos) << noFunction;

  // A library that is not there fails every call alike, not only the first.
  TLazyLibrary missing("libverolant-missing.so.9");
  for (int call = 0; call < 2; ++call) {
    const std::string error = ErrorOf(missing, "strlen");
    EXPECT_NE(error.find("libverolant-missing.so.9 cannot be loaded"), std::string::npos) << error;
  }
}
