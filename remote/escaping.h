// Bytes from outside (a drop file's text, a caller's terminal name, a saved file's name) as a
// message or a log line may show them: printable ASCII kept, every other byte as \xNN.
#pragma once

#include <string>
#include <string_view>

namespace remote {

// `bytes` with the backslash, every byte outside printable ASCII and every byte of `also` written
// as \xNN (upper-case hex).
std::string hex_escaped(std::string_view bytes, std::string_view also = {});

}  // namespace remote
