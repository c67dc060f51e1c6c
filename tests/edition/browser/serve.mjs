// A static file server on the loopback interface for the web edition's tests: the edition as a
// web server would give it (a browser audits an http:// page, not a file:// one).
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";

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
