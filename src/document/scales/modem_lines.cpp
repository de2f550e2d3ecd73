/*
 * Opens the button's serial port with its own line flags and reports CTS as on, off or unreadable;
 * the port has to be opened before Cts can tell anything.
 */
#include "document/scales/modem_lines.h"

#include "platform/serial_port.h"

namespace {

class TSerialModemLines : public IModemLines {
 public:
  bool Open(const QString& device) override {
    if (!FPort.Open(device, TCommDevice::OpenExisting)) return false;
    TDCB dcb;
    if (FPort.GetCommState(dcb)) {
      // Replaces all flags at once, 0x01 + 0x20, while the other settings just read stay.
      dcb.Flags = DcbFlags::fBinary | (2u << DcbFlags::fDtrControlShift);  // 0x21
      FPort.SetCommState(dcb);
    }
    FPort.SetupComm(128, 128);
    return true;
  }
  std::optional<bool> Cts() override {
    std::uint32_t status = 0;
    if (!FPort.GetCommModemStatus(status)) return std::nullopt;
    return (status & MS_CTS_ON) != 0;
  }
  int OpenError() const override { return FPort.LastError(); }

 private:
  TCommDevice FPort;
};

}  // namespace

std::unique_ptr<IModemLines> MakeSerialModemLines() { return std::make_unique<TSerialModemLines>(); }
