#pragma once
// Raw bytes (the platform's Data) and their padded Base64 text, as the JSON coders write them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation {

using Data = std::vector<std::uint8_t>;

Data dataFromString(std::string_view text);
std::string stringFromData(const Data& data);

std::string base64Encode(const Data& data);
// Padded Base64 only, as the platform's decoder accepts; nullopt for anything else.
std::optional<Data> base64Decode(std::string_view text);

}  // namespace platform::foundation
