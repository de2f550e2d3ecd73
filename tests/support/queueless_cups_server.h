#pragma once
// A CUPS server on 127.0.0.1 that knows no queue: every IPP request it is sent is answered
// "client-error-not-found", as a real server answers a queue name it does not have. Point
// CUPS_SERVER at Address(). Header-only; every test program may use it.

#include "support/scripted_cups_server.h"

namespace TestEnv {

class TQueuelessCupsServer : public TScriptedCupsServer {
 public:
  TQueuelessCupsServer() : TScriptedCupsServer([](int, int) { return std::optional<int>(kIppNotFound); }) {}
};

}  // namespace TestEnv
