// The web edition in a real browser: the system's Chromium, driven over its DevTools protocol,
// the edition served over the loopback interface.
//   node edition.mjs CHROMIUM EDITION_ROOT
// Prints one line per fault and exits 1 when there is one.
import { report, start } from "./serve.mjs";

const [, , chromium, root] = process.argv;
const run = await start(chromium, root);
const { browser } = run;
const url = (p) => run.url + p;
const faults = [];
const fail = (what) => faults.push(what);

try {
  const page = await browser.newPage();
  // A script that throws fails the test, whatever the page.
  page.on("pageerror", (e) => fail(`${page.url()}: the page threw: ${e.message}`));
  await page.setViewport({ width: 390, height: 844 });
  const article = "03-editors-corner/02-long-night-of-the-nodes.html";
  const menu = "03-editors-corner/00-menu.html";
  const bulletin = "01-bulletins/01-announcements.html";

  // --- a phone: an article and a bulletin read as text at 16 px or more, nothing wider than the
  // screen, the exact screen one tap away ---------------------------------------------------------
  for (const [width, height] of [[390, 844], [320, 640]]) {
    await page.setViewport({ width, height, isMobile: true, hasTouch: true });
    for (const p of [article, bulletin]) {
      await page.goto(url(p));
      const got = await page.evaluate(() => {
        const read = [...document.querySelectorAll("#p1 .read p")];
        const screen = document.querySelector("#p1 pre.screen");
        return {
          sizes: read.map((e) => parseFloat(getComputedStyle(e).fontSize)),
          wide: read.filter((e) => e.scrollWidth > e.clientWidth).length,
          doc: document.documentElement.scrollWidth, view: document.documentElement.clientWidth,
          screen: getComputedStyle(screen).display,
        };
      });
      const where = `${p} at ${width}x${height}`;
      if (!got.sizes.length) fail(`${where}: page 1 has no text to read`);
      const small = Math.min(...got.sizes);
      if (small < 16) fail(`${where}: text of ${small} px`);
      if (got.wide) fail(`${where}: ${got.wide} paragraphs are wider than their box`);
      if (got.doc > got.view) fail(`${where}: the document is ${got.doc} px wide in ${got.view}`);
      if (got.screen !== "none") fail(`${where}: the exact screen shows before it is asked for`);
      // One tap on page 1's label shows its exact screen, its 80 columns in the width, in place
      // of its text.
      await page.tap("#p1 .label label");
      const exact = await page.evaluate(() => {
        const screen = document.querySelector("#p1 pre.screen");
        return { screen: getComputedStyle(screen).display, read: getComputedStyle(document.querySelector("#p1 .read")).display,
                 cut: screen.scrollWidth > screen.clientWidth, doc: document.documentElement.scrollWidth,
                 text: screen.textContent };
      });
      if (exact.screen === "none" || exact.read !== "none") fail(`${where}: a tap did not show the exact screen`);
      if (exact.cut) fail(`${where}: the exact screen's 80 columns do not fit`);
      if (exact.doc > got.view) fail(`${where}: with the exact screen the document is ${exact.doc} px wide`);
    }
  }
  // The prose is reflowed, a table keeps its columns.
  await page.goto(url(article + "#p7"));
  const forms = await page.evaluate(() => ({
    prose: document.querySelector("#p1 .read p:not(.c):not(.l)").textContent,
    table: [...document.querySelectorAll(".read pre.f")].map((e) => e.textContent).join("\n"),
  }));
  if (!forms.prose.includes("typed a message into the regional chat echo"))
    fail("the article's first paragraph is not one reflowed paragraph");
  if (!/TIME {3}BOARD {17}SYSOP/.test(forms.table)) fail("the article's table lost its columns");
  // Any key at all, a quotation mark and a backslash too, goes through the key handler.
  await page.goto(url(menu));
  for (const key of ['"', "\\", "'", "]"]) await page.keyboard.press(key);

  // --- a phone's width: no page wider than the viewport ----------------------------------------
  for (const [p, width] of [["index.html", 390], [menu, 390], [article, 390], ["gallery.html", 390],
                            ["search.html", 390], [article, 320]]) {
    await page.setViewport({ width, height: 844 });
    await page.goto(url(p));
    const [doc, view, cut] = await page.evaluate(() => [
      document.documentElement.scrollWidth, document.documentElement.clientWidth,
      // A screen whose 80 columns do not fit in its own box (and would be cut off).
      [...document.querySelectorAll("pre.screen")].filter((s) => s.scrollWidth > s.clientWidth).length]);
    if (doc > view) fail(`${p}: the document is ${doc} px wide in a viewport of ${view}`);
    if (cut) fail(`${p}: ${cut} screens do not fit their 80 columns in the width`);
  }
  // On a wide screen the exact screen is the page, its text real text.
  await page.setViewport({ width: 1000, height: 800 });
  await page.goto(url(article));
  const grid = await page.evaluate(() => {
    const pre = document.querySelector("#p1 pre.screen");
    return { width: pre.getBoundingClientRect().width, text: pre.textContent };
  });
  if (grid.width < 700) fail(`the article's screen is only ${grid.width} px wide at 1000`);
  if (!grid.text.includes("Ray Okafor")) fail("the article's first screen is not text");

  // Presses `key` (or clicks `selector`) on `where`, which should open a page whose address ends
  // in `want`.
  const leadsTo = async (where, key, want, selector) => {
    try {
      await Promise.all([page.waitForNavigation({ timeout: 5000 }),
                         selector ? page.click(selector) : page.keyboard.press(key)]);
    } catch {
      fail(`${selector || key} on ${where} opened nothing`);
      return;
    }
    if (!page.url().endsWith(want)) fail(`${selector || key} on ${where} went to ${page.url()}, not ${want}`);
  };

  // --- the keys of an article page --------------------------------------------------------------
  const hash = () => page.evaluate(() => window.location.hash);
  const waitHash = async (want, key) => {
    await page.keyboard.press(key);
    try {
      await page.waitForFunction((h) => window.location.hash === h, { timeout: 3000 }, want);
    } catch {
      fail(`${key} on the article: the address ends in "${await hash()}", not ${want}`);
    }
  };
  const count = await page.evaluate(() => document.querySelectorAll("section.page[id^=p]").length);
  await waitHash("#p2", "d");
  await waitHash("#p3", "PageDown");
  await waitHash("#p2", "u");
  await waitHash("#p" + count, "l");
  await waitHash("#p1", "Home");
  const top = await page.evaluate(() => document.getElementById("p1").getBoundingClientRect().top);
  if (Math.abs(top) > 2) fail(`B: the first page is ${top} px from the top`);
  await leadsTo(page.url(), "Escape", menu);

  // --- a menu: a letter opens its entry, R goes back, F1 the help --------------------------------
  const entry = await page.evaluate(() => {
    const a = document.querySelector('nav.items a[data-key~="B"]');
    return a && a.href;
  });
  if (!entry) fail("the menu has no entry B");
  await leadsTo(page.url(), "b", entry.slice(entry.lastIndexOf("/")));
  await page.goto(url(menu));
  await leadsTo(page.url(), "r", "/index.html");
  await leadsTo(page.url(), "e", menu);
  await leadsTo(page.url(), "F1", "/help.html");
  await page.goto(url(menu));
  await leadsTo(page.url(), "Escape", "/index.html");
  // A single screen goes back to its menu with any key.
  await page.goto(url("02-bbs-newsstand-ads/01-castle-grimwald.html"));
  await leadsTo(page.url(), "x", "02-bbs-newsstand-ads/00-menu.html");
  // The title goes on with any key.
  await page.goto(url("00-opening/01-title.html"));
  await leadsTo(page.url(), "x", "02-credits.html");

  // --- the search: a word that stands on one page only, and its hit opens that page -------------
  await page.goto(url("search.html"));
  // The index is read after the page is shown.
  await page.waitForFunction(() => window.QP_INDEX, { timeout: 10000 });
  const word = await page.evaluate(() => {
    const ix = window.QP_INDEX;
    for (const w of ix.words) {
      if (!/^[a-z]{8,}$/.test(w)) continue;
      const ids = new Set();
      ix.words.forEach((v, n) => { if (v.startsWith(w)) ids.add(n); });
      const pages = ix.pages.filter((p) => p.w.some((id) => ids.has(id)));
      if (pages.length === 1) return w;
    }
    return null;
  });
  if (!word) fail("no word of the index stands on one page only");
  else {
    await page.type("#q", word.toUpperCase());
    const hits = await page.$$eval("#hits a", (as) => as.map((a) => a.href));
    if (hits.length !== 1) fail(`searching "${word}" found ${hits.length} pages, not 1`);
    if (hits.length >= 1) {
      await Promise.all([page.waitForNavigation(), page.click("#hits a")]);
      const [where, shown] = await page.evaluate(() => {
        const at = document.getElementById(window.location.hash.slice(1));
        return [window.location.href, at ? at.textContent.toLowerCase() : ""];
      });
      if (where !== hits[0]) fail(`the hit opened ${where}, not ${hits[0]}`);
      if (!shown.includes(word)) fail(`the page the hit opened (${where}) does not show "${word}"`);
    }
  }

  // --- without script: the title's prompt is a link on, every link works --------------------------
  await page.setJavaScriptEnabled(false);
  await page.goto(url("00-opening/01-title.html"));
  const prompt = await page.evaluate(() => {
    const a = [...document.querySelectorAll("pre.screen a")].find((e) => e.textContent.includes("Press any key"));
    return a ? a.parentElement.closest("pre").textContent.split("\n").find((r) => r.includes("Press any key")).trim() : "";
  });
  if (!prompt.includes("Press any key to begin")) fail(`without script the title's prompt reads "${prompt}"`);
  await leadsTo("the title without script", null, "02-credits.html", "pre.screen a[href='02-credits.html']");
  await page.goto(url("index.html"));
  await leadsTo("Page One without script", null, menu, 'nav.items a[data-key~="E"]');
  await page.goto(url(article));
  await page.click("#p1 pre.screen a[href='#p2']");
  if (await hash() !== "#p2") fail(`without script <D> on page 1 leads to "${await hash()}"`);
  await page.keyboard.press("d");
  if (await hash() !== "#p2") fail("without script a key still moved the page");
} finally {
  await run.end();
}
report(faults);
