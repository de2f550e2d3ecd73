// libFuzzer target: arbitrary bytes as a DPL printer's reply to the status monitor's poll.
// The first byte chooses how the poll went (replied, port not opened, nothing sent), the rest
// is the reply, read into the status line in the current language. The line is never empty;
// anything but a return is a fault.
#include "printers/monitor/monitor_reply.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("monitor_reply_fuzz");
  if (size < 1) return 0;
  const TMonitorPoll polls[] = {TMonitorPoll::Replied, TMonitorPoll::CannotOpenPort, TMonitorPoll::NothingSent};
  const TMonitorPoll poll = polls[data[0] % std::size(polls)];
  if (MonitorStatusText(poll, fuzz::Bytes(data + 1, size - 1)).isEmpty()) __builtin_trap();
  return 0;
}
