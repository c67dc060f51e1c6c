// The Windows rules for names and folders.
#include "platform/windows/names.h"

#include <cctype>

namespace platform::windows {
namespace {

// The devices every folder has, whatever extension follows them.
constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
// ... and the numbered ones: COM1-COM9, LPT1-LPT9 (and the superscript digits Windows counts too,
// which a CP437 name turned into UTF-8 can spell).
constexpr std::string_view kNumbered[] = {"COM", "LPT"};
constexpr std::string_view kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9",
                                        "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

bool same_upper(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i]))
      return false;
  return true;
}

bool device_name(std::string_view stem) {
  // "CON .txt" is CON too: blanks before the extension do not count.
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (std::string_view d : kDevices)
    if (same_upper(stem, d)) return true;
  for (std::string_view n : kNumbered)
    for (std::string_view digit : kDigits)
      if (stem.size() == 3 + digit.size() && same_upper(stem.substr(0, 3), n) &&
          stem.substr(3) == digit)
        return true;
  return false;
}

}  // namespace

bool creatable_name(std::string_view name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 32 || std::string_view("<>:\"/\\|?*").find(ch) != std::string_view::npos) return false;
  }
  return !device_name(name.substr(0, name.find('.')));
}

std::string_view last_part(std::string_view path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string state_folder_in(const char* local_app_data) {
  if (!local_app_data) return "";
  std::string_view base = local_app_data;
  // An absolute path: a drive and its root (C:\...) or a share (\\server\...).
  const bool drive = base.size() >= 3 && std::isalpha(static_cast<unsigned char>(base[0])) &&
                     base[1] == ':' && (base[2] == '\\' || base[2] == '/');
  const bool share = base.size() >= 3 && base[0] == '\\' && base[1] == '\\';
  if (!drive && !share) return "";
  while (base.size() > 3 && (base.back() == '\\' || base.back() == '/')) base.remove_suffix(1);
  std::string folder(base);
  if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder + "Quillpost";
}

}  // namespace platform::windows
