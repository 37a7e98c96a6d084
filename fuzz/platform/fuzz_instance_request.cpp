// Any line another process could send on the instance channel: the parser
// must never throw or read outside it, must accept only the two verbs with
// exactly three fields and hex names, and must read every well-formed FIND
// back to the name that was sent.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/trace.h"
#include "platform/windows/instance_link.h"

using platform::detail::InstanceRequest;
using platform::detail::ParseInstanceRequest;

namespace {

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

bool Accepted(const std::string& line) {
  const auto request = ParseInstanceRequest(line);
  if (!request) return false;
  std::size_t spaces = 0;
  for (char c : line) spaces += c == ' ';
  const bool find = line.rfind("FIND ", 0) == 0;
  const bool show = line.rfind("SHOW ", 0) == 0;
  if (spaces != 2 || (!find && !show) || request->className.empty()) __builtin_trap();
  if (show && (request->command < 0 || request->command > 9999)) __builtin_trap();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1024) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    Accepted(rest);
    return 0;
  }
  // A well-formed request for a class named by the rest of the input.
  if (rest.empty()) return 0;
  const auto request = ParseInstanceRequest("FIND " + Hex(rest) + " -");
  if (!request || !Accepted("FIND " + Hex(rest) + " -")) __builtin_trap();
  if (request->className != platform::detail::Utf16(rest) || !request->anyTitle) __builtin_trap();
  return 0;
}
