#pragma once
// A serial port by its cabinet name ("COM3"), set raw at 9600 baud: 8 data bits, no parity, one
// stop bit, receiver on, modem lines ignored, no flow control, no echo, no line editing, reads
// that return at once with what is there and writes that wait for the line a bounded time.
// Opened exclusively.
//
// "COMn" is the device in BRGAME_COMn (read once), else /dev/ttyS(n-1).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The device path a port name stands for (nullopt for a name that is not "COMn").
std::optional<std::string> SerialPortPath(std::string_view name);
// The environment variable that sets it ("BRGAME_COMn"; empty for a name that is not "COMn").
std::string SerialPortVariable(std::string_view name);
// Tests and tools: point a port name at a device; an empty path restores the default.
void SetSerialPortPath(std::string_view name, const std::string& path);

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  bool Open(std::string_view name);           // a "COMn" name
  bool OpenDevice(const std::string& path);   // any terminal device
  bool IsOpen() const { return fd_ >= 0; }
  // Why the last open failed: "cannot open PATH: REASON".
  const std::string& OpenError() const { return openError_; }
  void Close();
  // Bytes read (0 when none is waiting), or -1 on error. Never blocks.
  int64_t Read(void* dst, size_t n);
  // True when all n bytes were handed to the device within timeoutMs.
  bool Write(const void* src, size_t n, uint32_t timeoutMs);

 private:
  int fd_ = -1;
  std::string openError_;
};

}  // namespace plat
