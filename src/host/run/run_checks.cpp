/*
 * Vets a run's files before it starts. CheckRunFiles collects the trace, record and screenshot
 * outputs and returns the first problem as one line, or "" when there is none. It checks, in
 * order, each output path, outputs inside the storage folder, outputs that would overwrite the
 * input script or each other, screenshots after --seconds, and a sound-only recording without
 * sound. StorageWarnings looks only at the storage folder's "windows" folder and lists the reasons
 * the handheld could not save its files there.
 */
#include "host/run/run_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/output_file.h"

namespace host {
namespace {

struct Output {
  std::string option;  // as the user wrote it, for the message
  std::string path;
};

// The order here is the order in which problems are reported: trace, then record, then each
// screenshot.
std::vector<Output> OutputsOf(const Options& options) {
  std::vector<Output> outputs;
  if (!options.trace.empty()) outputs.push_back({"--trace " + options.trace, options.trace});
  if (!options.record.empty()) outputs.push_back({"--record " + options.record, options.record});
  for (const Screenshot& shot : options.screenshots) {
    outputs.push_back({"--screenshot " + shot.path, shot.path});
  }
  return outputs;
}

bool IsCharacterDevice(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

std::string Seconds(std::uint32_t ms) {
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    // Adding 1000 pads the remainder to three digits; for example, 2050 gives "1050", then "050",
    // trimmed to "2.05", and 1500 gives "1.5".
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text;
}

// Where path leads once made absolute and every link that exists is
// followed, the last part included.
std::filesystem::path Leads(const std::string& path) {
  std::error_code ec;
  std::filesystem::path place =
      std::filesystem::weakly_canonical(std::filesystem::absolute(path), ec);
  // When resolution fails, the path is only made absolute and normalized, with no links followed.
  return ec ? std::filesystem::absolute(path).lexically_normal() : place;
}

bool Inside(const std::filesystem::path& place, const std::filesystem::path& folder) {
  const std::filesystem::path relative = place.lexically_relative(folder);
  // "." is the folder itself and does not count as inside; a leading ".." or an empty result means
  // the place lies outside the folder.
  return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

}  // namespace

std::string CheckRunFiles(const Options& options, const std::string& storage) {
  const std::vector<Output> outputs = OutputsOf(options);
  for (const Output& output : outputs) {
    std::string error;
    if (!files::CheckOutputPath(output.path, &error)) return error;
  }
  // The handheld's history and its link to other copies live there: an
  // output put over one of them would destroy it, or be written into.
  if (!storage.empty()) {
    const std::filesystem::path folder = Leads(storage);
    for (const Output& output : outputs) {
      // Both sides are resolved, so an output that reaches the folder through a link is caught
      // too.
      if (Inside(Leads(output.path), folder)) {
        return output.option + " is in the storage folder " + storage +
               ", which holds the handheld's own files";
      }
    }
  }
  // A device such as /dev/null may take more than one output.
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    // A character device is exempt as the first output of a pair.
    if (IsCharacterDevice(outputs[i].path)) continue;
    if (!options.inputScript.empty() && files::SameFile(outputs[i].path, options.inputScript)) {
      return outputs[i].option + " is the input script " + options.inputScript +
             ": it would be overwritten";
    }
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      if (files::SameFile(outputs[i].path, outputs[j].path)) {
        return outputs[i].option + " and " + outputs[j].option +
               " are the same file: one would destroy the other";
      }
    }
  }
  if (options.stopMs) {
    for (const Screenshot& shot : options.screenshots) {
      // A screenshot exactly at the stop time is allowed.
      if (shot.deviceMs > *options.stopMs) {
        return "--screenshot " + shot.path + "@" + Seconds(shot.deviceMs) +
               " is after the run ends (--seconds " + Seconds(*options.stopMs) + ")";
      }
    }
  }
  if (const OutputFormat* format = OutputFormatOf(options.record);
      format != nullptr && format->soundOnly && !options.sound) {
    return "--record " + options.record +
           " records the sound alone, and --no-sound leaves the device without any";
  }
  return "";
}

std::vector<std::string> StorageWarnings(const std::string& storage) {
  namespace fs = std::filesystem;
  std::vector<std::string> warnings;
  // The handheld keeps its files in this folder under the storage.
  const fs::path windows = fs::path(storage) / "windows";
  std::error_code ec;
  fs::file_status status = fs::status(windows, ec);
  const std::string cannotSave = "the handheld cannot save its files (such as its history): ";
  // Something that exists but is not a folder gives one warning, and nothing more is checked.
  if (fs::exists(status) && !fs::is_directory(status)) {
    warnings.push_back(cannotSave + windows.string() + " is not a folder");
    return warnings;
  }
  if (!fs::exists(status)) {
    // The device makes it, when it can.
    if (access(storage.c_str(), W_OK | X_OK) != 0) {
      warnings.push_back(cannotSave + storage + ": " + std::strerror(errno));
    }
    return warnings;
  }
  if (access(windows.c_str(), W_OK | X_OK) != 0) {
    warnings.push_back(cannotSave + windows.string() + ": " + std::strerror(errno));
    return warnings;
  }
  // Through ec, an unreadable folder ends the loop at once instead of throwing.
  for (const fs::directory_entry& entry : fs::directory_iterator(windows, ec)) {
    std::error_code entryError;
    fs::file_status entryStatus = entry.status(entryError);
    std::string why;
    // status follows links, so a link whose target is gone reads as not existing.
    if (entryError || !fs::exists(entryStatus)) {
      why = "a link to nothing";
    } else if (!fs::is_regular_file(entryStatus)) {
      why = "not a plain file";
    } else if (access(entry.path().c_str(), R_OK | W_OK) != 0) {
      why = std::strerror(errno);
    }
    // Each bad entry gets its own warning.
    if (!why.empty()) warnings.push_back(cannotSave + entry.path().string() + ": " + why);
  }
  return warnings;
}

}  // namespace host
