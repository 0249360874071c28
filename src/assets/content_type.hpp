#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pellow {

// The content type of a served file: its leading bytes when they identify a
// known binary kind (".svg" files skip that test), else its extension, else
// "application/octet-stream".
std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes);

std::string content_type_from_extension(std::string_view path);

}  // namespace pellow
