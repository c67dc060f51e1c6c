#!/usr/bin/env python3
"""Checks a static web edition: every href and src of every .html file under ROOT names a file
that exists under ROOT (and, with #anchor, an id in that file); nothing is loaded from the
network; every page can be reached from ROOT/index.html. Prints each fault and exits 1 when
there is one.

  check_links.py ROOT
"""
import html.parser
import os
import sys
import urllib.parse


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links, self.ids = [], set()

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name == "id":
                self.ids.add(value)
            if name in ("href", "src") and value is not None:
                self.links.append((tag, value))


def main():
    root = os.path.realpath(sys.argv[1])
    pages, broken, checked, edges = {}, [], 0, {}
    for folder, _, files in os.walk(root):
        for f in files:
            if f.endswith(".html"):
                path = os.path.join(folder, f)
                p = Page()
                p.feed(open(path, encoding="utf-8").read())
                pages[path] = p
    for path, page in sorted(pages.items()):
        for tag, link in page.links:
            checked += 1
            url = urllib.parse.urlsplit(link)
            if url.scheme or url.netloc:
                broken.append(f"{path}: <{tag}> {link}: leaves the edition")
                continue
            target = path if not url.path else os.path.realpath(
                os.path.join(os.path.dirname(path), urllib.parse.unquote(url.path)))
            if not target.startswith(root + os.sep) or not os.path.isfile(target):
                broken.append(f"{path}: <{tag}> {link}: no such file")
                continue
            edges.setdefault(path, set()).add(target)
            if url.fragment:
                ids = pages[target].ids if target in pages else set()
                if url.fragment not in ids:
                    broken.append(f"{path}: <{tag}> {link}: no id {url.fragment}")
    index = os.path.join(root, "index.html")
    seen, todo = {index}, [index]
    while todo:
        for t in edges.get(todo.pop(), ()):
            if t not in seen:
                seen.add(t)
                todo.append(t)
    for path in sorted(set(pages) - seen):
        broken.append(f"{path}: not reached from index.html")
    for b in broken:
        print(b)
    print(f"{len(pages)} pages, {checked} links, {len(broken)} broken")
    sys.exit(1 if broken or not pages else 0)


if __name__ == "__main__":
    main()
