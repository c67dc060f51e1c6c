// The web edition writer: every page, the style sheet, the scripts and the files of every screen.
#include "edition/html_writer.h"

#include "edition/ans_writer.h"
#include "edition/html_edition.h"
#include "edition/html_page.h"
#include "edition/html_script.h"
#include "edition/html_style.h"
#include "edition/issue_map.h"
#include "edition/png_writer.h"
#include "edition/text_writer.h"
#include "export/saved_article.h"
#include "issue/search_index.h"

namespace edition {

void write_html(const saving::OutputDir& dir, const Tick& tick) {
  const std::vector<IssuePage>& pages = issue_pages();
  bool pictures = png_available();
  Edition edition(pages, pictures);
  dir.write("quillpost.css", html_style());
  // The icon: the big Q of the title's masthead, with its shadow.
  for (const IssuePage& p : pages)
    if (p.kind == PageKind::opening) {
      dir.write("favicon.svg", icon_svg(render(p.screens[0]), 5, 11, 6, 8));
      break;
    }
  dir.write("quillpost.js", keys_script());
  dir.write("search.js", search_script());
  std::vector<std::string> hrefs, labels;
  edition.search_targets(issue::search_index, hrefs, labels);
  dir.write("search-index.js", search_index_script(issue::search_index, hrefs, labels));
  dir.write("help.html", edition.help());
  dir.write("search.html", edition.search());
  dir.write("gallery.html", edition.gallery());
  const std::vector<std::vector<Made>> pngs = pictures ? screen_pngs() : std::vector<std::vector<Made>>{};
  for (size_t i = 0; i < pages.size(); ++i) {
    const IssuePage& p = pages[i];
    // A pop-up is shown in the gallery and the help, over the page it is called from.
    if (p.kind != PageKind::window) dir.write(path_of(p), edition.page(static_cast<int>(i)));
    if (p.kind == PageKind::article) dir.write("text/" + text_name(p), utf8_text(saving::saved_file(*p.article)));
    for (size_t s = 0; s < p.screens.size(); ++s) {
      dir.write(art_of(p, s) + ".ans", pack_file(p, s).bytes);
      if (pictures) dir.write(art_of(p, s) + ".png", bytes_of(pngs[i][s]));
      tick();
    }
  }
}

}  // namespace edition
