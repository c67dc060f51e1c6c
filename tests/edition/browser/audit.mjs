// Lighthouse and axe-core on the web edition, in the system's Chromium over a loopback server.
//   node audit.mjs CHROMIUM EDITION_ROOT [PAGE...]
// Prints every page's four scores and every audit that kept one below 100, and axe-core's
// violations; exits 1 when a category is below 100 or axe-core finds a violation.
import fs from "node:fs";
import path from "node:path";
import lighthouse from "lighthouse";
import { report, start } from "./serve.mjs";

const here = path.dirname(new URL(import.meta.url).pathname);
const [, , chromium, root, ...only] = process.argv;
// One of every kind of page the edition has.
const pages = only.length ? only : [
  "index.html", "03-editors-corner/00-menu.html", "03-editors-corner/02-long-night-of-the-nodes.html",
  "01-bulletins/01-announcements.html", "02-bbs-newsstand-ads/01-castle-grimwald.html",
  "search.html", "gallery.html"];
const categories = ["performance", "accessibility", "best-practices", "seo"];
const faults = [];

const run = await start(chromium, root);
const { browser } = run;
const axeSource = fs.readFileSync(path.join(here, "node_modules/axe-core/axe.min.js"), "utf8");

// Lighthouse's mobile preset (its default: a mid-range phone's screen, a slow 4G line and a
// CPU slowed four times, all simulated from one unthrottled load).
async function scores(address) {
  const page = await browser.newPage();
  try {
    const result = await lighthouse(address, { output: "json", logLevel: "error",
                                               onlyCategories: categories }, undefined, page);
    return result.lhr;
  } finally {
    await page.close();
  }
}

function below(lhr, category) {
  const out = [];
  for (const ref of lhr.categories[category].auditRefs) {
    const a = lhr.audits[ref.id];
    if (ref.weight > 0 && a.score !== null && a.score < 1) out.push(`${a.id} ${a.score} ${a.displayValue || ""}`.trim());
  }
  return out;
}

async function axe(address) {
  const page = await browser.newPage();
  try {
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await page.goto(address, { waitUntil: "load" });
    await page.evaluate(axeSource);
    const result = await page.evaluate(() => window.axe.run(document));
    return result.violations.map((v) => `${v.id}: ${v.nodes.length} (${v.nodes.slice(0, 3).map((n) => n.target.join(" ")).join("; ")})`);
  } finally {
    await page.close();
  }
}

try {
  for (const p of pages) {
    const address = run.url + p;
    let lhr = await scores(address);
    // The simulated timings come from one real load; on a machine busy with other work that one
    // load may be slow: a page whose performance alone misses is loaded again, up to twice.
    const score = (c) => Math.round(lhr.categories[c].score * 100);
    for (let again = 0; again < 2 && score("performance") < 100 &&
         categories.every((c) => c === "performance" || score(c) === 100); ++again)
      lhr = await scores(address);
    console.log(`${p}: ` + categories.map((c) => `${c} ${score(c)}`).join(", "));
    for (const c of categories) {
      if (score(c) === 100) continue;
      faults.push(`${p}: ${c} ${score(c)}: ${below(lhr, c).join("; ")}`);
    }
    for (const v of await axe(address)) faults.push(`${p}: axe-core: ${v}`);
  }
} finally {
  await run.end();
}
report(faults);
