// dz_docs DOCS_FOLDER: puts the option table, as made by host/option_docs,
// between the marker lines of DOCS_FOLDER/dozeze.6 and DOCS_FOLDER/USAGE.md.
// A file that already holds it is left alone.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "files/output_file.h"
#include "host/command_line/option_docs.h"

namespace {

// One generated document: its file name inside the docs folder, its two marker lines, and the
// function that makes the text between them.
struct Document {
  const char* file;
  std::string_view begin;
  std::string_view end;
  std::string (*body)();
};

constexpr Document kDocuments[] = {
    {"dozeze.6", host::kManualBegin, host::kManualEnd, host::ManualOptions},
    {"USAGE.md", host::kMarkdownBegin, host::kMarkdownEnd, host::MarkdownOptions},
};

// Reads the whole file, splices the new body between the markers, and writes only when the result
// differs. Writing goes through OutputFile, which commits only after the whole text is written.
// Returns false after printing the reason.
bool Rewrite(const std::string& path, const Document& document) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "dz_docs: cannot read " << path << "\n";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::optional<std::string> made =
      host::ReplaceBetween(text.str(), document.begin, document.end, document.body());
  if (!made) {
    std::cerr << "dz_docs: " << path << " lacks the line '" << document.begin << "' or the line '"
              << document.end << "' after it\n";
    return false;
  }
  // An unchanged file is not opened for writing at all.
  if (*made == text.str()) return true;
  files::OutputFile out;
  std::string error;
  if (!out.Open(path, &error) ||
      std::fwrite(made->data(), 1, made->size(), out.Stream()) != made->size() ||
      !out.Commit(&error)) {
    // Uses the OutputFile message when Open or Commit gave one, else a generic one.
    std::cerr << "dz_docs: " << (error.empty() ? "cannot write " + path : error) << "\n";
    return false;
  }
  std::cout << "rewrote " << path << "\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dz_docs DOCS_FOLDER\n";
    return 2;
  }
  bool ok = true;
  for (const Document& document : kDocuments) {
    // Rewrite runs before the &&, so every document is tried even after one fails; the exit status
    // is 1 if any failed.
    ok = Rewrite(std::string(argv[1]) + "/" + document.file, document) && ok;
  }
  return ok ? 0 : 1;
}
