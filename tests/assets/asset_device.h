// The program's handheld for loader tests, with the resources a test
// installs in place of the program's, the 3-3-2 palette entries, and a trace
// from which the heap and GDI balance is read.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/graphics_state.h"
#include "graphics/palette.h"
#include "lzhuf_encoder.h"
#include "palette_332.h"
#include "platform/device.h"
#include "program_handheld.h"

class AssetDeviceTest : public ::testing::Test {
 protected:
  using Bytes = std::vector<std::uint8_t>;

  AssetDeviceTest() : palette_(Palette332()) {}
  ~AssetDeviceTest() override {
    handheld_.reset();
    Graphics.paletteEntries = nullptr;  // the entries were this fixture's
  }

  // The palette index that table colour j of every test picture is made of,
  // so that a translated pixel is exactly PaletteIndexOf(its file value).
  static int PaletteIndexOf(int j) { return (j * 37 + 11) & 0xFF; }

  static Bytes ColourTable(int colours) {
    Bytes table;
    for (int j = 0; j < colours; ++j) {
      const RGBQUAD q = Palette332Quad(PaletteIndexOf(j));
      table.insert(table.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    }
    return table;
  }

  void AddResource(const char* type, int id, Bytes bytes) {
    data_.push_back(std::move(bytes));
    resources_.push_back({type, id, data_.back().data(), data_.back().size()});
  }
  void AddPicture(int id, const Bytes& bmp) { AddResource("LZBITMAP", id, LzhufEncode(bmp)); }

  // Starts the device; the failAlloc-th LocalAlloc from now on fails.
  void Boot(long failAlloc = 0) {
    handheld_.reset();
    trace_.str("");
    platform::DeviceConfig config = test::ProgramHandheld::ConfigFor();
    config.resources = {resources_.data(), resources_.size()};
    config.traceStream = &trace_;
    config.failAlloc = failAlloc;
    handheld_ = std::make_unique<test::ProgramHandheld>(config);
    Graphics.paletteEntries = palette_.data();
  }

  // Calls of one kind in the trace so far ("LocalAlloc" counts only those
  // that gave a block).
  int Calls(const std::string& call) const {
    const std::string key = "\"call\":\"" + call + "\"";
    std::istringstream lines(trace_.str());
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find(key) == std::string::npos) continue;
      if (call == "LocalAlloc" && line.find("\"failed\":1") != std::string::npos) continue;
      ++count;
    }
    return count;
  }
  int LiveBlocks() const { return Calls("LocalAlloc") - Calls("LocalFree"); }

 private:
  std::array<PALETTEENTRY, 256> palette_;
  std::list<Bytes> data_;
  std::vector<platform::EmbeddedResource> resources_;
  std::ostringstream trace_;
  std::unique_ptr<test::ProgramHandheld> handheld_;
};
