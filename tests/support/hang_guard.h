#pragma once
// The bound of a test's wait for something that comes (a helper process ready, a window shown, a
// file written): far above what it takes on a busy two-core machine, so that only a hang
// reaches it. Header-only.

namespace TestEnv {

inline constexpr int HangGuardMs = 60000;

}  // namespace TestEnv
