// The web edition's scripts and the search index they read.
#include "edition/html_script.h"

#include <cstdio>

#include "console/cp437.h"
#include "edition/issue_map.h"

namespace edition {
namespace {

// Holds two browser scripts as text and writes the data that the second one searches. The keys
// script finds links by the data-key words that link puts on them. The search script reads
// window.QP_INDEX, which search_index_script fills with a fold table, a list of words and, for
// each page, its address, title, word numbers and text. Both sides must agree on those field names
// and on the numbering, as a word's number is its position in the list.
constexpr const char* kKeys = R"JS(// Quillpost Magazine, Vol.3 No.12: the program's keys over the links of the page.
(function () {
  "use strict";
  var doc = document;
  doc.documentElement.classList.add("js");
  // The key as the program names it: a letter in capitals, or the name of a function key.
  var moves = { PageDown: "D", PageUp: "U", Home: "B", End: "L" };
  function keyOf(e) {
    if (moves[e.key]) return moves[e.key];
    if (e.key.length === 1) return e.key.toUpperCase();
    return e.key;
  }
  // The first element whose data-key names `key`: a walk over the words, so that no key (a
  // quotation mark, a backslash) is ever read as a selector.
  function linkFor(key) {
    var all = doc.querySelectorAll("[data-key]");
    for (var i = 0; i < all.length; ++i)
      if (all[i].getAttribute("data-key").split(" ").indexOf(key) >= 0) return all[i];
    return null;
  }
  function open(link) {
    if (!link) return false;
    window.location.href = link.getAttribute("href");
    return true;
  }
  // The screen an article page shows: the one its address names, else the first.
  function current(count) {
    var m = /^#p(\d+)$/.exec(window.location.hash);
    var n = m ? parseInt(m[1], 10) : 1;
    return Math.min(Math.max(n, 1), count);
  }
  function page(key) {
    var count = doc.querySelectorAll("section.page[id^=p]").length;
    var n = current(count);
    var to = { D: n + 1, U: Math.max(1, n - 1), B: 1, L: count }[key];
    if (to === undefined) return false;
    if (to > count) return open(linkFor("Escape"));  // past the last page: out, as ESC
    window.location.hash = "#p" + to;
    return true;
  }
  function act(e) {
    var key = keyOf(e);
    if (key === "F1" || key === "?") return open(linkFor("F1"));
    if (key === "F3") return open(linkFor("F3"));
    var kind = doc.body.getAttribute("data-kind");
    if (kind === "article" && page(key)) return true;
    return open(linkFor(key)) || (["Shift", "Control", "Alt", "Meta", "Tab"].indexOf(e.key) < 0 &&
                                  open(linkFor("any")));
  }
  doc.addEventListener("keydown", function (e) {
    if (e.ctrlKey || e.altKey || e.metaKey || e.defaultPrevented) return;
    var t = e.target;
    if (t && (t.tagName === "INPUT" || t.tagName === "TEXTAREA" || t.isContentEditable)) return;
    if (act(e)) e.preventDefault();
  });
})();
)JS";

// Each query word becomes the set of numbers of the index words that begin with it, and a page
// must hold at least one from each set. Pages where they stand side by side in the order typed
// come before the others. With the words art, artist, pixel as 0, 1, 2, the query "pix art" gives
// {2} and {0, 1}: a page of words 0, 2, 1 matches together at position 1, while a page of 0, 2
// only matches apart, also at 1. Words after the sixteenth are ignored, and one word without a
// match empties the result.
constexpr const char* kSearch = R"JS(// Quillpost Magazine, Vol.3 No.12: the search, matching as F3 does in the program.
(function () {
  "use strict";
  var index = window.QP_INDEX;
  var MAX_WORDS = 16;
  // A character folded as the program compares it, or "" when it does not belong to a word.
  function fold(c) {
    if (/[0-9a-z]/.test(c)) return c;
    if (/[A-Z]/.test(c)) return c.toLowerCase();
    return index.fold[c] || "";
  }
  // The words of `text`: each with where it starts, folded.
  function wordsOf(text) {
    var out = [], word = "", start = 0, chars = Array.from(text.normalize("NFC"));
    for (var i = 0; i <= chars.length; ++i) {
      var f = i < chars.length ? fold(chars[i]) : "";
      if (f) {
        if (!word) start = i;
        word += f;
      } else if (word) {
        out.push({ word: word, at: start, end: i });
        word = "";
      }
    }
    return out;
  }
  // The words of the issue that begin with `prefix`, as a set of their numbers.
  function beginning(prefix) {
    var set = new Set();
    index.words.forEach(function (w, n) { if (w.startsWith(prefix)) set.add(n); });
    return set;
  }
  function search(query) {
    var words = wordsOf(query).slice(0, MAX_WORDS).map(function (w) { return w.word; });
    var found = { together: [], apart: [], words: words.length };
    if (!words.length) return found;
    var sets = words.map(beginning);
    if (sets.some(function (s) { return s.size === 0; })) return found;
    index.pages.forEach(function (page, p) {
      var w = page.w;
      var all = sets.every(function (s) { return w.some(function (id) { return s.has(id); }); });
      if (!all) return;
      for (var i = 0; i + sets.length <= w.length; ++i) {
        var k = 0;
        while (k < sets.length && sets[k].has(w[i + k])) ++k;
        if (k === sets.length) { found.together.push({ page: p, at: i, length: k }); return; }
      }
      var first = w.findIndex(function (id) { return sets[0].has(id); });
      found.apart.push({ page: p, at: first, length: 1 });
    });
    return found;
  }
  // A few words of the page's text around the hit, the matched words marked.
  function excerpt(page, hit) {
    var chars = Array.from(page.x), words = wordsOf(page.x);
    var first = words[hit.at], last = words[hit.at + hit.length - 1];
    var p = document.createElement("span");
    if (!first || !last) return p;
    var from = Math.max(0, first.at - 30), to = Math.min(chars.length, last.end + 40);
    var mark = document.createElement("mark");
    mark.textContent = chars.slice(first.at, last.end).join("");
    p.append((from > 0 ? "\u2026" : "") + chars.slice(from, first.at).join(""), mark,
             chars.slice(last.end, to).join("") + (to < chars.length ? "\u2026" : ""));
    return p;
  }
  // The matching alone, for whoever wants to check it against the program's.
  window.QP_SEARCH = function (query) {
    var found = search(query);
    return found.together.concat(found.apart);
  };
  if (typeof document === "undefined") return;
  function show(query) {
    var list = document.getElementById("hits"), status = document.getElementById("status");
    if (!index) return;
    list.textContent = "";
    var found = search(query);
    var hits = found.together.concat(found.apart);
    status.textContent = !found.words ? "Type words to find on the pages of the issue." :
        hits.length === 0 ? "Not found." :
        hits.length + (hits.length === 1 ? " page found." : " pages found.");
    hits.forEach(function (hit) {
      var page = index.pages[hit.page];
      var li = document.createElement("li"), a = document.createElement("a");
      a.href = page.h;
      a.textContent = page.t;
      li.append(a, " ", excerpt(page, hit));
      list.append(li);
    });
  }
  var field = document.getElementById("q");
  var given = new URLSearchParams(window.location.search).get("q");
  if (given) field.value = given;
  field.addEventListener("input", function () { show(field.value); });
  document.getElementById("find").addEventListener("submit", function (e) {
    e.preventDefault();
    show(field.value);
  });
  field.focus();
  // The index is large: it is read after the page has been shown, and the words typed by then
  // are looked up as soon as it is there.
  function ready() {
    index = window.QP_INDEX;
    show(field.value);
  }
  function load() {
    document.getElementById("status").textContent = "Reading the index of the issue...";
    var script = document.createElement("script");
    script.src = "search-index.js";
    script.onload = ready;
    document.head.append(script);
  }
  if (index) ready();
  else if (document.readyState === "complete") load();
  else window.addEventListener("load", load);
})();
)JS";

// `text` (UTF-8) as a JavaScript string literal.
std::string js_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Unsigned, because bytes of a UTF-8 sequence would be negative where char is signed and would
    // then pass for control characters below.
    auto b = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || c == '<') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", b);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

// The script tries F1 (or ?) and F3 first, then on an article the page moves, then a link that
// names the key, and last a link marked "any". That order keeps D, U, B and L for paging on an
// article. On the last of five pages PageDown asks for page 6, which is past the count, so the
// Escape link is opened. Keys held with Ctrl, Alt or Meta and keys typed in a field stay with the
// browser.
std::string keys_script() { return kKeys; }

// The page that runs this needs elements with the ids q, find, hits and status, and
// search-index.js beside it. Until that index has loaded, show returns without touching the list,
// and ready then searches for whatever the field holds by that time. Where there is no document
// the script stops after setting QP_SEARCH, so the matching can run without a page.
std::string search_script() { return kSearch; }

// hrefs and labels run parallel to the index's pages, entry p belonging to page p; a page beyond
// the end of either gets an empty string. The result is a script that assigns one object, so it
// can be loaded through a script element.
std::string search_index_script(const issue::SearchIndex& index, const std::vector<std::string>& hrefs,
                                const std::vector<std::string>& labels) {
  std::string out = "// The search index of Quillpost Magazine, Vol.3 No.12 (written with the edition).\n"
                    "window.QP_INDEX = {\n\"fold\": {";
  // The letters beyond ASCII that words are made of, each with the letter it is compared as.
  bool first = true;
  // The lower half is left out because the search script folds ASCII letters and digits itself and
  // looks up only the other characters here. A character missing from the table ends a word there,
  // so the table also decides where words are split.
  for (int b = 0x80; b < 0x100; ++b) {
    if (!issue::is_word_byte(static_cast<uint8_t>(b))) continue;
    out += (first ? "" : ", ") + js_string(console::cp437_utf8(static_cast<uint8_t>(b))) + ": " +
           js_string(console::cp437_utf8(issue::fold(static_cast<uint8_t>(b))));
    // A flag and not the loop counter, since bytes that belong to no word are skipped and the
    // first entry may come late.
    first = false;
  }
  out += "},\n\"words\": [";
  // The order must stay that of index.words: the script numbers the words by position, and the
  // pages' lists below refer to those numbers.
  for (int i = 0; i < index.word_count; ++i) {
    const issue::SearchWord& w = index.words[i];
    out += (i ? "," : "") + js_string(utf8_of(index.word(w)));
    // Breaks the line after 16 words only to keep lines short; the comma before the next word
    // still separates the two.
    if (i % 16 == 15) out += "\n";
  }
  out += "],\n\"pages\": [\n";
  for (int p = 0; p < index.page_count; ++p) {
    const issue::SearchPage& page = index.pages[p];
    size_t n = static_cast<size_t>(p);
    // The size checks matter because indexing a vector past its end is undefined.
    out += "{\"h\": " + js_string(n < hrefs.size() ? hrefs[n] : "") +
           ", \"t\": " + js_string(n < labels.size() ? labels[n] : "") + ", \"w\": [";
    // The script looks for neighbouring words in this list and uses a hit's position to find the
    // same word in the text, so entry n must stand for the nth word of "x" and repeated words must
    // stay in the list.
    const uint16_t* words = index.words_of(page);
    for (int i = 0; i < page.word_count; ++i) out += (i ? "," : "") + std::to_string(words[i]);
    // The text is converted to UTF-8 as the words are, so that splitting it in the browser gives
    // the words the numbers stand for.
    out += "], \"x\": " + js_string(utf8_of(index.text_at(page.text))) + "}" +
           (p + 1 < index.page_count ? ",\n" : "\n");
  }
  return out + "]};\n";
}

}  // namespace edition
