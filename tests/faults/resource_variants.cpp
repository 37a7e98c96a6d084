#include "resource_variants.h"

#include <algorithm>
#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Noise(Bytes& bytes, std::size_t from) {
  std::mt19937 engine(static_cast<std::uint32_t>(bytes.size()));
  for (std::size_t i = from; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(engine());
}

Bytes Prefix(const Bytes& original, std::size_t size) {
  return Bytes(original.begin(), original.begin() + std::min(size, original.size()));
}

}  // namespace

const std::vector<std::string>& ResourceVariantNames() {
  static const std::vector<std::string> names = {
      "empty", "four-bytes", "half",      "one-byte-short",
      "noise", "noisy-body", "long-tail", "huge-count",
  };
  return names;
}

bool MakeResourceVariant(const std::string& name, const Bytes& original, Bytes* out) {
  if (name == "empty") {
    out->clear();
  } else if (name == "four-bytes") {
    *out = Prefix(original, 4);
  } else if (name == "half") {
    *out = Prefix(original, original.size() / 2);
  } else if (name == "one-byte-short") {
    *out = Prefix(original, original.empty() ? 0 : original.size() - 1);
  } else if (name == "noise") {
    *out = original;
    Noise(*out, 0);
  } else if (name == "noisy-body") {
    // The leading header stays, so readers get past their first checks.
    *out = original;
    Noise(*out, std::min<std::size_t>(out->size(), 64));
  } else if (name == "long-tail") {
    *out = original;
    out->resize(original.size() + 65536);
    Noise(*out, original.size());
  } else if (name == "huge-count") {
    // The first word is the decoded size of a packed picture and a count or
    // size field in the other kinds: make it claim nearly 2 GiB.
    *out = original;
    const std::uint8_t huge[] = {0xF0, 0xFF, 0xFF, 0x7F};
    for (std::size_t i = 0; i < 4 && i < out->size(); ++i) (*out)[i] = huge[i];
  } else {
    return false;
  }
  return true;
}
