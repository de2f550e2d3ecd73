#pragma once
// One Modbus TCP Read Coils request of the trigger thread: a short connection, coils 1 to 8
// (starting address 0, quantity 8) of unit 255, then the connection is closed.
//
// The controller's answer is untrusted: an exception answer, a wrong function, a short or
// oversized answer is a failed read with a reason. An answer that does not come within 15 s
// fails too; the wait goes in short slices, so a stop ends it at once.

#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>

#include "document/scales/trigger_host.h"

struct TCoilsRead {
  std::optional<std::uint8_t> Coils;  // bit 0 is coil 1 (address 0)
  QString Problem;                    // why there are none; empty when a stop ended the read
};

TCoilsRead ReadTriggerCoils(const TModbusHost& host, const std::atomic<bool>& stop, int answerTimeoutMs = 15000);

// The number the coils carry while coil 1 is on: coils 2 to 8 as its bits 0 to 6, written with
// at least two digits ("05"); none while coil 1 is off.
std::optional<QString> CoilsNumber(std::uint8_t coils);
