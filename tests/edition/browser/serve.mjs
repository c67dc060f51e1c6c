// What the web edition's browser tests share: a static file server on the loopback interface
// (the edition as a web server would give it: a browser audits an http:// page, not a file://
// one), the system's Chromium with a profile of its own, and the report of the faults found.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const types = {
  ".html": "text/html; charset=utf-8", ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8", ".png": "image/png", ".svg": "image/svg+xml",
  ".ico": "image/x-icon", ".txt": "text/plain; charset=utf-8", ".ans": "application/octet-stream",
};

// Serves `root` on 127.0.0.1 at a port the system picks, compressed for a client that takes
// gzip (as a web server of the edition would); resolves to { url, close }.
export function serve(root) {
  const base = fs.realpathSync(root);
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(base, path.normalize(name));
    if (!file.startsWith(base + path.sep)) { res.writeHead(403).end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404, { "content-type": "text/plain" }).end("not found"); return; }
      const headers = { "content-type": types[path.extname(file)] || "application/octet-stream",
                        "cache-control": "max-age=3600" };
      if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
        headers["content-encoding"] = "gzip";
        data = zlib.gzipSync(data);
      }
      res.writeHead(200, headers);
      res.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}/`,
                close: () => new Promise((done) => server.close(done)) });
    });
  });
}

// Serves `root` and starts `chromium` headless; resolves to { url, browser, end }, `end` closing
// both and removing the profile.
export async function start(chromium, root) {
  const server = await serve(root);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "qp-chromium-"));
  const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-extensions"];
  // Chromium will not run its sandbox as root; only then is it switched off.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
                                           userDataDir: profile });
  const end = async () => {
    await browser.close();
    await server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { url: server.url, browser, end };
}

// Prints one line a fault ("ok" when there is none) and exits 1 when there is one.
export function report(faults) {
  for (const f of faults) console.log("FAIL: " + f);
  if (faults.length === 0) console.log("ok");
  process.exit(faults.length ? 1 : 0);
}
