// Building the SAUCE record.
#include "edition/sauce.h"

namespace edition {
namespace {

// `text` cut or padded with `pad` to exactly `width` bytes.
void put_field(std::string& out, const std::string& text, size_t width, char pad) {
  // substr cuts a long text and resize then fills a short one, so the fields after it keep their
  // fixed offsets.
  std::string field = text.substr(0, width);
  field.resize(width, pad);
  out += field;
}

// Lowest byte first whatever the host's byte order: 80 in two bytes goes out as 50 00 hex.
void put_le(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// The order and widths are the format: 7+35+20+20+8+4+1+1+8+1+1+22 makes 128 bytes.
std::string sauce_record(const SauceFields& f) {
  std::string out = "SAUCE00";
  put_field(out, f.title, 35, ' ');
  put_field(out, f.author, 20, ' ');
  put_field(out, f.group, 20, ' ');
  put_field(out, f.date, 8, ' ');
  put_le(out, f.file_size, 4);
  out += static_cast<char>(f.data_type);
  out += static_cast<char>(f.file_type);
  for (uint16_t t : f.tinfo) put_le(out, t, 2);
  out += static_cast<char>(f.comments);
  out += static_cast<char>(f.flags);
  put_field(out, f.font, 22, '\0');
  return out;
}

}  // namespace edition
