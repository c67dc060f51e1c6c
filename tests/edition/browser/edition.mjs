// The web edition in a real browser: the system's Chromium, driven over its DevTools protocol.
//   node edition.mjs CHROMIUM EDITION_ROOT
// Prints one line per fault and exits 1 when there is one.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [, , chromium, root] = process.argv;
const url = (p) => "file://" + path.join(root, p);
const faults = [];
const fail = (what) => faults.push(what);

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "qp-chromium-"));
const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--disable-extensions"];
// Chromium will not run its sandbox as root; only then is it switched off.
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
                                         userDataDir: profile });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844 });
  const article = "03-editors-corner/02-long-night-of-the-nodes.html";
  const menu = "03-editors-corner/00-menu.html";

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
  await page.setViewport({ width: 390, height: 844 });
  // The screen is still text, in a size that fills the width.
  await page.goto(url(article));
  const grid = await page.evaluate(() => {
    const pre = document.getElementById("p1");
    return { width: pre.getBoundingClientRect().width, text: pre.textContent };
  });
  if (grid.width < 300) fail(`the article's screen is only ${grid.width} px wide at 390`);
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
  const count = await page.evaluate(() => document.querySelectorAll("pre.screen[id^=p]").length);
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

  // --- without script: the prompts that need it are hidden, the links work ----------------------
  const visibility = () => page.evaluate(() => {
    const el = document.querySelector(".qp-any");
    return el ? getComputedStyle(el).visibility : "none";
  });
  await page.goto(url("00-opening/01-title.html"));
  if (await visibility() !== "visible") fail(`with script the title's prompt is ${await visibility()}`);
  await page.setJavaScriptEnabled(false);
  await page.goto(url("00-opening/01-title.html"));
  if (await visibility() !== "hidden") fail(`without script the title's prompt is ${await visibility()}`);
  await page.goto(url("index.html"));
  await leadsTo("Page One without script", null, menu, 'nav.items a[data-key~="E"]');
  await page.goto(url(article));
  await page.click("#p1 a[href='#p2']");
  if (await hash() !== "#p2") fail(`without script <D> on page 1 leads to "${await hash()}"`);
  await page.keyboard.press("d");
  if (await hash() !== "#p2") fail("without script a key still moved the page");
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
for (const f of faults) console.log("FAIL: " + f);
if (faults.length === 0) console.log("ok");
process.exit(faults.length ? 1 : 0);
