// The history file a whole run leaves, for the runs that check it.
#pragma once

#include <optional>
#include <string>

// The 70 bytes a first start writes: 25 units of '-', then 20 zero bytes.
std::string DefaultHistory();
// The history file after a run that found `before` (nothing: no file). The
// first 70 bytes come back as read, short files padded with zero; a longer
// file keeps its tail.
std::string HistoryAfterRun(const std::optional<std::string>& before);
