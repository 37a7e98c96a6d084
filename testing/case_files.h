// The files a test case works with: a fresh folder of its own, and whole
// files read and written as bytes.
#pragma once

#include <string>

// A fresh, empty folder for one case of the running test (an absolute
// path). The folders of a test program are its own, apart from those of a
// build tested side by side, and removed when every test of it passed.
std::string CaseFolder(const std::string& name);

// The whole file; "" when it cannot be read.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
