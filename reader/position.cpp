// The reading position and its file.
#include "reader/position.h"

#include <charconv>
#include <cstdlib>
#include <exception>

#include "issue/keys.h"
#include "platform/files.h"
#include "session/record.h"

namespace reader {
namespace {

constexpr size_t kMaxFileBytes = 1024;  // a position is a few short lines
constexpr int kMaxDepth = 8;            // menus within menus; the issue has two levels

// Finds the way from `section` to the item that leads to `target`, appending it to `items`.
template <typename Match>
bool find_in(const issue::Section& section, Match match, std::vector<const issue::MenuItem*>& items,
             int depth) {
  if (depth > kMaxDepth) return false;
  for (int i = 0; i < section.item_count; ++i) {
    const issue::MenuItem& it = section.items[i];
    items.push_back(&it);
    if (match(it)) return true;
    if (it.kind == issue::ItemKind::submenu && find_in(*it.submenu, match, items, depth + 1))
      return true;
    items.pop_back();
  }
  return false;
}

// The key of a "entry K" or "item K" line, or 0.
char key_of(std::string_view line, std::string_view keyword) {
  if (line.size() != keyword.size() + 2 || !line.starts_with(keyword) || line[keyword.size()] != ' ')
    return 0;
  char key = line.back();
  return (key >= 'A' && key <= 'Z') ? key : 0;
}

// The number of a "page N" line, or 0.
int page_of(std::string_view line) {
  if (!line.starts_with("page ")) return 0;
  std::string_view digits = line.substr(5);
  int n = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '0') return 0;
  return n;
}

// The text of the regular file at `path`, at most a little over kMaxFileBytes; "" when there is none.
std::string file_text(const std::string& path) {
  return path.empty() ? "" : platform::read_small_file(path, kMaxFileBytes);
}

// A page turned to counts as shown: one that differs from where the reader was.
void count_page(const Place& was, const Place& now) {
  if (now.kind == PlaceKind::page && now != was) ++session::record().pages_shown;
}

}  // namespace

Here::Here(const Place& place)
    : depth_(session::record().places.size()), exceptions_(std::uncaught_exceptions()) {
  count_page(here(), place);
  session::record().places.push_back(place);
}

Here::~Here() {
  std::vector<Place>& places = session::record().places;
  if (std::uncaught_exceptions() == exceptions_ && places.size() > depth_) places.resize(depth_);
}

void Here::move_to(const Place& place) {
  std::vector<Place>& places = session::record().places;
  if (depth_ >= places.size()) return;
  count_page(places[depth_], place);
  places[depth_] = place;
}

const Place& here() {
  static const Place nowhere;
  const std::vector<Place>& places = session::record().places;
  return places.empty() ? nowhere : places.back();
}

unsigned pages_shown() { return session::record().pages_shown; }

std::optional<Route> route_to(const Place& place) {
  for (int i = 0; i < issue::page_one_entry_count; ++i) {
    const issue::PageOneEntry& e = issue::page_one_entries[i];
    Route route{&e, {}, place.page};
    if (place.kind == PlaceKind::page && e.bulletin == place.article) return route;
    if (!e.section) continue;
    if (place.kind == PlaceKind::menu && e.section == place.menu) return route;
    auto match = [&](const issue::MenuItem& it) {
      if (place.kind == PlaceKind::page)
        return it.kind == issue::ItemKind::article && it.article == place.article;
      return place.kind == PlaceKind::menu && it.kind == issue::ItemKind::submenu &&
             it.submenu == place.menu;
    };
    if (find_in(*e.section, match, route.items, 0)) return route;
  }
  return std::nullopt;
}

std::string format_position(const Place& place) {
  std::string out = std::string(kPositionHeader) + "\n";
  if (place.kind == PlaceKind::page_one) return out + "page-one\n";
  auto route = route_to(place);
  if (!route) return "";
  out += std::string("entry ") + route->entry->key + "\n";
  for (const issue::MenuItem* it : route->items) out += std::string("item ") + it->key + "\n";
  if (place.kind == PlaceKind::page) out += "page " + std::to_string(place.page + 1) + "\n";
  return out;
}

std::optional<Place> parse_position(std::string_view text) {
  if (text.size() > kMaxFileBytes) return std::nullopt;
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t lf = text.find('\n');
    lines.push_back(text.substr(0, lf));
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
  if (lines.size() < 2 || lines[0] != kPositionHeader) return std::nullopt;
  if (lines.size() == 2 && lines[1] == "page-one") return Place{PlaceKind::page_one, nullptr, nullptr, 0};

  const issue::PageOneEntry* entry = issue::find_entry(key_of(lines[1], "entry"));
  if (!entry) return std::nullopt;
  size_t next = 2;
  int page = 0;
  if (next < lines.size()) page = page_of(lines.back());
  size_t item_lines = lines.size() - next - (page > 0 ? 1 : 0);

  const issue::Article* article = entry->bulletin;
  const issue::Section* menu = entry->section;
  for (size_t i = 0; i < item_lines; ++i) {
    // Only a menu has items: a bulletin, an article or a single screen has none.
    if (!menu || article) return std::nullopt;
    const issue::MenuItem* it = issue::find_item(*menu, key_of(lines[next + i], "item"));
    if (!it) return std::nullopt;
    if (it->kind == issue::ItemKind::article) {
      article = it->article;
      menu = nullptr;
    } else if (it->kind == issue::ItemKind::submenu) {
      menu = it->submenu;
    } else {
      return std::nullopt;
    }
  }
  if (article) {
    if (page < 1 || page > article->count) return std::nullopt;
    return Place{PlaceKind::page, nullptr, article, static_cast<int16_t>(page - 1)};
  }
  if (page > 0 || !menu) return std::nullopt;  // a menu has no pages
  return Place{PlaceKind::menu, menu, nullptr, 0};
}

std::string position_path() {
  const std::string folder = platform::state_folder();
  return folder.empty() ? "" : platform::join(folder, "position");
}

std::optional<Place> read_position(const std::string& path) { return parse_position(file_text(path)); }

std::string write_position(const std::string& path, const Place& place) {
  std::string text = format_position(place);
  // A file that already says this is left alone: most runs end where they started, and a rewrite
  // costs two syncs.
  if (text.empty() || file_text(path) == text) return "";
  // A state folder made here is private to the user, as state folders are.
  const std::string folder = platform::parent(path);
  std::string error = folder.empty() ? "" : platform::make_folders(folder, {.owner_only = true});
  if (error.empty())
    error = platform::replace_file(path, text, {.owner_only = true, .sync = true});
  return error;
}

void load_kept_position() {
  session::Record& r = session::record();
  r.places.clear();
  r.kept = {};
  r.pages_shown = 0;
  if (!r.policy.keep_position) return;
  if (auto kept = read_position(position_path())) r.kept = *kept;
}

const Place& kept_position() { return session::record().kept; }

std::string keep_position() {
  if (!session::policy().keep_position || here().kind == PlaceKind::none) return "";
  std::string path = position_path();
  if (path.empty()) return "";
  return write_position(path, here());
}

}  // namespace reader
