/*
 * Builds the history bytes a run is expected to leave: a first start's default, or what was found,
 * padded with zeros to 70 bytes.
 */
#include "history_bytes.h"

std::string DefaultHistory() {
  std::string bytes;
  for (int unit = 0; unit < 25; ++unit) bytes += std::string{'-', '\0'};
  return bytes + std::string(20, '\0');
}

std::string HistoryAfterRun(const std::optional<std::string>& before) {
  if (!before) return DefaultHistory();
  if (before->size() >= 70) return *before;
  // For example, 10 bytes found come back followed by 60 zero bytes.
  return *before + std::string(70 - before->size(), '\0');
}
