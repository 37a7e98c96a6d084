// Damaged copies of a resource: cut short, overwritten with noise, or grown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The names of every variant, for tests to go through.
const std::vector<std::string>& ResourceVariantNames();

// The variant `name` of the resource bytes; false when there is no such name.
bool MakeResourceVariant(const std::string& name, const std::vector<std::uint8_t>& original,
                         std::vector<std::uint8_t>* out);
