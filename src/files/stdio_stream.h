// A std::ostream over a C stream, for writers that want an ostream (the
// device's trace) into an OutputFile. A failed write or flush sets the
// stream's badbit and keeps the system's reason.
#pragma once

#include <cerrno>
#include <cstdio>
#include <ostream>
#include <streambuf>

namespace files {

class StdioBuffer : public std::streambuf {
 public:
  explicit StdioBuffer(std::FILE* file) : file_(file) {}
  // errno of the first failure, 0 while none.
  int Reason() const { return reason_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (std::fputc(c, file_) == EOF) return Failed();
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(count), file_);
    if (written != static_cast<std::size_t>(count)) Failed();
    return static_cast<std::streamsize>(written);
  }
  int sync() override { return std::fflush(file_) == 0 ? 0 : (Failed(), -1); }

 private:
  int_type Failed() {
    if (reason_ == 0) reason_ = errno != 0 ? errno : EIO;
    return traits_type::eof();
  }

  std::FILE* file_;
  int reason_ = 0;
};

}  // namespace files
