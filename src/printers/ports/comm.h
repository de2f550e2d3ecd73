#pragma once
// Opening and closing the printer's serial and parallel ports, and the write chunk size.
//
// A port handle is a TCommDevice (platform/serial_port.h) owned through a unique_ptr;
// "invalid" is an empty pointer. The open routines never raise: they return 0 (or false)
// and leave the handle empty; the printer port turns that into the user's error message.

#include "platform/serial_port.h"

#include <QString>
#include <cstdint>
#include <memory>

class TMyIniFile;

using TPortHandle = std::unique_ptr<TCommDevice>;

// Bytes per write call of the printer port writer (each port keeps its own): serial ports
// [PortSettings] PortBufSize when it is set to a positive number, else 12000; parallel
// ports 64000; files, devices and everything else 32000.
inline constexpr std::uint32_t DefaultSerialChunkSize = 12000;
inline constexpr std::uint32_t ParallelChunkSize = 64000;
inline constexpr std::uint32_t FileChunkSize = 32000;

// The serial write chunk: [PortSettings] PortBufSize when positive, else 12000.
std::uint32_t SerialChunkSize(const TMyIniFile* ini);

// Closes what handle holds, then opens COMn (n from 1; the device by SerialDeviceForComPort)
// for printing: baud rate, byte size and parity from the arguments, one stop bit, the flag
// word [PortSettings] Flags (default defaultFlags), queues of 128 bytes in and
// SerialChunkSize(ini) out, the timeouts [PortSettings] ReadIntervalTimeout (200),
// ReadTotalTimeoutMultiplier (50), ReadTotalTimeoutConstant (500),
// WriteTotalTimeoutMultiplier (100), WriteTotalTimeoutConstant (8000). ini may be null
// (all defaults). Returns portNumber, or 0 when the device cannot be opened.
int OpenCOMPort(TPortHandle& handle, int portNumber, int baudRate, std::uint8_t byteSize, std::uint8_t parity,
                int defaultFlags, const TMyIniFile* ini);
// The same for a device path (/dev/ttyUSB0); true when open.
bool OpenCOMDevice(TPortHandle& handle, const QString& device, int baudRate, std::uint8_t byteSize, std::uint8_t parity,
                   int defaultFlags, const TMyIniFile* ini);

// Opens LPTn (ParallelDevicePath) with the timeouts 200, 50, 500, 1000, 10000 ms. Returns portNumber, or 0 when it
// cannot be opened.
int OpenLPTPort(TPortHandle& handle, int portNumber);
bool OpenLPTDevice(TPortHandle& handle, const QString& device);

// Closes a serial or parallel device's handle, empties it and waits 200 ms so the device
// settles before a reopen; an empty handle returns at once. Files do not come here.
void ClosePortHandle(TPortHandle& handle);
