// Serves the built front end (dist/) as the plain web edition on 127.0.0.1, with the content
// security policy the desktop host sends. Port: $PORT, or 4173.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../dist', import.meta.url));
const settings = JSON.parse(
  await readFile(new URL('../config/build-settings.json', import.meta.url), 'utf8'),
);
// The desktop's policy, as config/content-policy.json states it for both (the host's unit tests
// check the host against that file); "{name}" stands for a build setting.
const directives = JSON.parse(
  await readFile(new URL('../config/content-policy.json', import.meta.url), 'utf8'),
);
const policy = Object.entries(directives)
  .map(([name, sources]) =>
    [
      name,
      ...sources.map((source) => source.replace(/^\{(\w+)\}$/, (_, key) => settings[key])),
    ].join(' '),
  )
  .join('; ');

// Both servers of the built front end (this one and the page tests') answer with these types;
// anything else goes out as application/octet-stream.
const TYPES = JSON.parse(
  await readFile(new URL('../config/content-types.json', import.meta.url), 'utf8'),
);

const server = createServer((request, response) => {
  let path;
  try {
    path = decodeURIComponent(new URL(request.url ?? '/', 'http://localhost').pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  const file = join(root, normalize(path === '/' ? '/index.html' : path));
  const headers = { 'content-security-policy': policy, 'x-content-type-options': 'nosniff' };
  if (!file.startsWith(root + sep) || (request.method !== 'GET' && request.method !== 'HEAD')) {
    response.writeHead(404, headers).end();
    return;
  }
  readFile(file).then(
    (bytes) => {
      const type = TYPES[extname(file)] ?? 'application/octet-stream';
      response.writeHead(200, { ...headers, 'content-type': type });
      response.end(request.method === 'HEAD' ? undefined : bytes);
    },
    () => response.writeHead(404, headers).end(),
  );
});

const port = Number(process.env.PORT ?? 4173);
server.listen(port, '127.0.0.1', () => {
  console.log(`The web edition is served on http://127.0.0.1:${port}/ (Ctrl+C stops it)`);
});
