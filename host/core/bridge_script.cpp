/*
 * Supplies the JavaScript that gives the page its bridge to the host. Commands travel as JSON over
 * a message handler that answers with a promise, while file bytes take either the host's file
 * channel or, when that is absent, requests to /__bridge/. Channel transfers start with a command
 * that returns a token, and the token then names the transfer in later calls. The script also
 * hands links meant for a new window to the host.
 */
#include "bridge_script.hpp"

namespace nirva {

// The view refers to a string literal, so it stays valid for the life of the process. The script
// has to run before the page's own code: it binds the original fetch and setTimeout, so later
// replacements by the page do not affect it, and it takes the file channel off window, leaving it
// reachable through the bridge alone. The message handlers nirva and nirvaPainted must be
// registered by then, because both are looked up once. A second run in the same window returns at
// the first check.
std::string_view bridgeScript() {
  // Reading a 20 MiB file takes steps of 8, 8 and 4 MiB, with a timer turn before the second and
  // third; the token is closed even if a step throws. Writing a file needs a commit after the
  // bytes, and a failed write discards the token, whereas writing to an open file has no commit
  // step. Passing a bare function as args makes JSON.stringify return undefined, JSON.parse then
  // throws, and the caller gets a rejected promise. The raw string ends at its JS delimiter, so
  // the script must not contain that sequence.
  return R"JS((() => {
  'use strict';
  if (window.__NIRVA_BRIDGE__) return;
  const handlers = window.webkit.messageHandlers;
  const invokeHandler = handlers.nirva;
  const paintedHandler = handlers.nirvaPainted;
  const nativeFetch = window.fetch.bind(window);
  const nativeSetTimeout = window.setTimeout.bind(window);
  // The host's file channel moves bytes straight between the file and the page; without it
  // (no web-process extension) the bytes go through /__bridge/ requests instead.
  const fileChannel = window.__nirvaFileChannel;
  try {
    delete window.__nirvaFileChannel;
  } catch {}
  const ensureOk = async (response) => {
    if (!response.ok) throw new Error(await response.text());
    return response;
  };
  const send = (endpoint, query, options) =>
    nativeFetch('/__bridge/' + endpoint + '?' + new URLSearchParams(query).toString(), {
      cache: 'no-store',
      ...options,
    }).then(ensureOk);
  // A large file is read 8 MB at a time (about 50 ms each here), letting the page paint between
  // steps; at 16 MB frames were 100-160 ms apart while a scan came in.
  const READ_STEP = 8 * 1024 * 1024;
  const nextTask = () => new Promise((resolve) => nativeSetTimeout(resolve, 0));
  const readChannel = async (token) => {
    try {
      const size = fileChannel.size(token);
      const bytes = new Uint8Array(size);
      let done = 0;
      while (done < size) {
        if (done > 0) await nextTask();
        const read = fileChannel.readInto(token, bytes, done, Math.min(READ_STEP, size - done));
        if (read === 0) break;
        done += read;
      }
      // A file that shrank while being read gives what was there.
      return done === size ? bytes : bytes.slice(0, done);
    } finally {
      fileChannel.close(token);
    }
  };
  const toBytes = (bytes) =>
    bytes instanceof Uint8Array
      ? bytes
      : ArrayBuffer.isView(bytes)
        ? new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength)
        : new Uint8Array(bytes);
  const invoke = (command, args) => {
    if (typeof command !== 'string') {
      return Promise.reject(new Error('the command name must be a text'));
    }
    try {
      // Only JSON reaches the host: a value the message channel cannot carry (a function, for
      // instance) would otherwise be dropped and the call would never settle.
      const json = args === undefined ? {} : JSON.parse(JSON.stringify(args));
      return invokeHandler.postMessage({ command, args: json });
    } catch (error) {
      return Promise.reject(error instanceof Error ? error : new Error(String(error)));
    }
  };
  const bridge = Object.freeze({
    invoke,
    readFile: (path) =>
      fileChannel
        ? invoke('fs_read_channel', { path: String(path) }).then(readChannel)
        : send('read-file', { path: String(path) }, { method: 'GET' })
            .then((r) => r.arrayBuffer())
            .then((b) => new Uint8Array(b)),
    // The host replaces the file only on commit: a write that fails leaves the old file whole.
    writeFile: (path, bytes) =>
      fileChannel
        ? invoke('fs_write_channel', { path: String(path) }).then((token) => {
            try {
              fileChannel.write(token, toBytes(bytes));
            } catch (error) {
              invoke('fs_discard_channel', { token }).catch(() => undefined);
              throw error;
            }
            return invoke('fs_commit_channel', { token }).then(() => undefined);
          })
        : send('write-file', { path: String(path) }, { method: 'POST', body: bytes }).then(
            () => undefined,
          ),
    writeOpenFile: (handle, bytes) =>
      fileChannel
        ? invoke('fs_write_open_channel', { handle }).then((t) => {
            fileChannel.write(t, toBytes(bytes));
          })
        : send('write-open-file', { handle: String(handle) }, { method: 'POST', body: bytes }).then(
            () => undefined,
          ),
    notifyPainted: (stage) => {
      paintedHandler.postMessage({
        stage: stage === 'fonts' || stage === 'interactive' ? stage : 'first',
        ms: performance.now(),
      });
    },
  });
  Object.defineProperty(window, '__NIRVA_BRIDGE__', {
    value: bridge,
    enumerable: false,
    configurable: false,
    writable: false,
  });

  // A link opens in the default browser when it asks for a new window (target _blank) or
  // Control or Shift is held, unless the page already handled the click, it was not the main
  // button, or Alt or Meta was held. Registered on window so that page handlers run first.
  const openable = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
    const start = event.target instanceof Element ? event.target : null;
    const link = start && start.closest('a[href]');
    if (!(link instanceof HTMLAnchorElement)) return;
    if (!(link.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    let url;
    try {
      url = new URL(link.href);
    } catch {
      return;
    }
    if (!openable.has(url.protocol)) return;
    event.preventDefault();
    invoke('opener_open_url', { url: url.href }).catch((error) => console.error(error));
  });
})();
)JS";
}

}  // namespace nirva
