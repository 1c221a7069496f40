// A static server of one folder on 127.0.0.1 at a free port, for the page:
// over http the page may fetch its .wasm, which file:// forbids.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// `port` 0 takes a free one; a test that stops its server and starts it again
// gives the port it had, so that the page keeps its origin. A path the test
// adds to the server's `cutShort` is answered with its whole length but
// only the first half of its bytes, and the connection dropped. `headers`
// go with every file (as some static hosts send Access-Control-Allow-Origin).
export async function serve(folder, port = 0, headers = {}) {
  const cutShort = new Set();
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(folder, path.endsWith('/') ? path + 'index.html' : path);
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': types[extname(file)] || 'application/octet-stream', 'Content-Length': body.length, ...headers,
      });
      if (cutShort.has(path)) response.write(body.subarray(0, body.length >> 1), () => response.destroy());
      else response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    port: server.address().port,
    cutShort,
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}
