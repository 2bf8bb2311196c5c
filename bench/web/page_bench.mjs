// The site in headless chromium, measured: the first visit, a reload and an
// offline start to a finished main menu and a key to its frame, each beside
// the smallest emscripten page that draws one 640×480 frame (built here with
// emcc, served by the same server, in the same run); a full redraw of a
// 1920×1440-pixel canvas; the .wasm's gzip size; what the page costs while it
// waits on a question and in the main menu; and a save with its write-back to
// IndexedDB; and beside them what no start of the trainer can do without:
// a page that only reads the trainee's stored folder.
//   node bench/web/page_bench.mjs [build-web/site]   (after tools/dev.sh web)
import {execFileSync} from 'node:child_process';
import {cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {gzipSync} from 'node:zlib';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {key, launch, open, serve, settle, siteKept} from '../../tests/web/Site.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.argv[2] || join(root, 'build-web', 'site');
const ROUNDS = 5;

const results = [];
function report(name, value, unit, goal) {
  results.push({name, value, unit, goal});
  const verdict = goal === undefined ? '' : value <= goal ? `  (goal <= ${goal}: met)`
                                                          : `  (goal <= ${goal}: MISSED)`;
  console.log(`${name.padEnd(36)} ${value.toFixed(unit === 'KB' ? 0 : 2).padStart(10)} ${unit}${verdict}`);
}
const median = (values) => values.slice().sort((a, b) => a - b)[values.length >> 1];

// The moment the finished main menu was on the canvas: its last frame, since
// the test clock stands still and nothing changes after it.
const menuShownAt = (page) => page.evaluate(() => drillTest.page.module.drillWeb.presentAt);

// Wake-ups, timers and main-thread busy time a second while the page waits.
async function idle(page, seconds) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metric = async () => Object.fromEntries(
      (await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metric();
  const wakeUps = await page.evaluate(() => drillTest.page.module.drillWeb.wakeUps);
  const timers = await page.evaluate(() => window.drillTimers);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = await metric();
  return {
    wakeUps: (await page.evaluate(() => drillTest.page.module.drillWeb.wakeUps) - wakeUps) / seconds,
    timers: (await page.evaluate(() => window.drillTimers) - timers) / seconds,
    cpu: 100 * (after.TaskDuration - before.TaskDuration) / seconds,
  };
}

// The reference: one 640×480 frame from wasm memory onto a canvas at the
// start, and a key that redraws one 8×16 cell, as the trainer's page does it.
const REFERENCE_C = `
#include <emscripten.h>
#include <stdint.h>
static uint32_t pixels[640 * 480];
EM_JS(void, present, (uint32_t* p, int x, int y, int w, int h), {
  if (!Module.image) {
    Module.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, p, 640 * 480 * 4), 640, 480);
    Module.context = document.getElementById('bild').getContext('2d', {alpha: false});
  }
  Module.context.putImageData(Module.image, 0, 0, x, y, w, h);
  window.drawnAt = performance.now();
});
EMSCRIPTEN_KEEPALIVE void key(int n) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) pixels[y * 640 + x] = 0xFF000000u | (uint32_t)(n * 0x10101 + x * y);
  present(pixels, 0, 0, 8, 16);
}
int main(void) {
  for (int i = 0; i < 640 * 480; ++i) pixels[i] = 0xFFCBCBCBu ^ (uint32_t)(i & 0xFF);
  present(pixels, 0, 0, 640, 480);
  return 0;
}
`;
const REFERENCE_HTML = `<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>
<canvas id="bild" width="640" height="480" tabindex="0"></canvas>
<script>
  var Module = {};
  document.getElementById('bild').addEventListener('keydown', (event) => {
    window.keyAt = event.timeStamp;
    Module._key(event.key.charCodeAt(0));
  });
</script><script src="reference.js"></script></body></html>`;

// What the trainer's start cannot do without: a page of the site's origin
// that only reads the trainee's stored folder (the course's files and the
// progress) from IndexedDB in one transaction, as the trainer's page does.
const STORE_READ_HTML = `<!DOCTYPE html><html><head><meta charset="utf-8"><script>
  const opened = indexedDB.open('/daten', 21);
  opened.onsuccess = () => {
    const transaction = opened.result.transaction(['FILE_DATA'], 'readonly');
    transaction.objectStore('FILE_DATA').getAll();
    transaction.oncomplete = () => { window.readAt = performance.now(); };
  };
</script></head><body></body></html>`;

function buildReference(folder) {
  mkdirSync(folder, {recursive: true});
  writeFileSync(join(folder, 'reference.c'), REFERENCE_C);
  writeFileSync(join(folder, 'index.html'), REFERENCE_HTML);
  writeFileSync(join(folder, 'lesen.html'), STORE_READ_HTML);
  execFileSync('emcc', [join(folder, 'reference.c'), '-O2', '-o', join(folder, 'reference.js'),
                        '-sEXPORTED_FUNCTIONS=_main,_key'], {stdio: 'inherit'});
}

// Milliseconds from the start of the navigation to the reference's frame.
async function referenceFrame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.drawnAt > 0, {polling: 10});
  return page.evaluate(() => window.drawnAt);
}

const work = mkdtempSync(join(tmpdir(), 'drill-page-bench-'));
buildReference(join(work, 'site', 'reference'));
cpSync(site, join(work, 'site'), {recursive: true});
const server = await serve(join(work, 'site'));
const referenceUrl = server.url + 'reference/index.html';
const browser = await launch();
try {
  const first = [], reload = [], offline = [], referenceFirst = [], referenceReload = [];
  const storeRead = [], downloaded = [];
  for (let i = 0; i < ROUNDS; i++) {
    const reference = await browser.createBrowserContext();
    const referencePage = await reference.newPage();
    referenceFirst.push(await referenceFrame(referencePage, referenceUrl));
    referenceReload.push(await referenceFrame(referencePage, referenceUrl));
    await reference.close();
    const context = await browser.createBrowserContext();
    const page = await open(context, server.url);
    first.push(await menuShownAt(page));
    // What the first visit took from the server before its menu: the page,
    // the program and the course.
    downloaded.push(await page.evaluate(() => [...performance.getEntriesByType('navigation'),
                                                ...performance.getEntriesByType('resource')]
        .reduce((sum, entry) => sum + entry.encodedBodySize, 0) / 1024));
    // The worker has stored the site: the reload and the offline start come from it.
    await siteKept(page);
    await page.reload();
    await settle(page);
    reload.push(await menuShownAt(page));
    await page.setOfflineMode(true);
    await page.reload();
    await settle(page);
    offline.push(await menuShownAt(page));
    await page.setOfflineMode(false);
    await page.goto(server.url + 'reference/lesen.html');
    await page.goto(server.url + 'reference/lesen.html');
    await page.waitForFunction(() => window.readAt > 0, {polling: 10});
    storeRead.push(await page.evaluate(() => window.readAt));
    await context.close();
  }
  report('reference: first visit to its frame', median(referenceFirst), 'ms');
  report('reference: reload to its frame', median(referenceReload), 'ms');
  report('first visit to the main menu', median(first), 'ms', 500);
  report('reload to the main menu', median(reload), 'ms', 150);
  report('offline start to the main menu', median(offline), 'ms');
  report('stored folder alone, read at a start', median(storeRead), 'ms');
  report('first visit downloads', median(downloaded), 'KB');
  report('first visit / reference', median(first) / median(referenceFirst), '×', 1.5);
  report('reload / reference', median(reload) / median(referenceReload), '×', 1.5);
  report('offline start / reload', median(offline) / median(reload), '×', 1.5);

  // A key to its frame, beside the reference's.
  {
    const reference = await browser.createBrowserContext();
    const referencePage = await reference.newPage();
    await referenceFrame(referencePage, referenceUrl);
    await referencePage.focus('#bild');
    const referenceKeys = [];
    for (let i = 0; i < 20; i++) {
      await referencePage.keyboard.press(i % 2 ? 'a' : 'b');
      referenceKeys.push(await referencePage.evaluate(() => window.drawnAt - window.keyAt));
    }
    await reference.close();
    const context = await browser.createBrowserContext();
    const page = await open(context, server.url);
    for (const k of ['a', 'l', 'h', 'o']) await key(page, k);
    const keys = [];
    for (let i = 0; i < 20; i++) {
      await key(page, i % 2 ? 'a' : 'b');
      keys.push(await page.evaluate(() => {
        const web = drillTest.page.module.drillWeb;
        return web.presentAt - web.keyAt;
      }));
    }
    report('reference: a key to the canvas', median(referenceKeys), 'ms');
    report('a key to the canvas', median(keys), 'ms');
    report('a key / reference', median(keys) / median(referenceKeys), '×', 1.2);

    // All of a 1920×1440 canvas drawn anew: scaled from the picture and put on it.
    await page.setViewport({width: 1920, height: 1440});
    await page.waitForFunction(() => document.getElementById('bild').width === 1920);
    const redraws = await page.evaluate(() => {
      const module = drillTest.page.module, device = module.drillWeb.device;
      const took = [];
      for (let i = 0; i < 15; i++) {
        const start = performance.now();
        // A size of one pixel less makes the device draw all of it again.
        module._drill_resize(device, 1920, 1440 - (i & 1));
        took.push(performance.now() - start);
      }
      module._drill_resize(device, 1920, 1440);
      return took;
    });
    report('full redraw, 1920×1440 pixels', median(redraws), 'ms', 4);
    await context.close();
  }
  report('.wasm gzip -9', gzipSync(readFileSync(join(site, 'drill.wasm')), {level: 9}).length / 1024,
         'KB', 250);

  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // Counts the page's timers (the device's deadlines among them).
  await page.evaluateOnNewDocument(() => {
    window.drillTimers = 0;
    const setTimer = window.setTimeout;
    window.setTimeout = function() { window.drillTimers++; return setTimer.apply(this, arguments); };
  });
  await page.close();
  const measured = await context.newPage();
  await measured.evaluateOnNewDocument(() => {
    window.drillTimers = 0;
    const setTimer = window.setTimeout;
    window.setTimeout = function() { window.drillTimers++; return setTimer.apply(this, arguments); };
  });
  await measured.setViewport({width: 1300, height: 1000});
  // The real clock here: the main menu's clock moves every second.
  await measured.goto(server.url);
  await settle(measured);
  const menu = await idle(measured, 5);
  report('main menu: wake-ups a second', menu.wakeUps, '/s', 1);
  report('main menu: timers a second', menu.timers, '/s');
  report('main menu: main thread busy', menu.cpu, '%');
  for (const k of ['a', 'l', 'h', 'o']) await key(measured, k);
  const question = await idle(measured, 5);
  report('question: wake-ups a second', question.wakeUps, '/s', 0);
  report('question: timers a second', question.timers, '/s', 0);
  report('question: main thread busy', question.cpu, '%');

  // Quit saves the quiz's progress files, each flushed into IndexedDB.
  const before = (await measured.evaluate(() => drillTest.syncs())).length;
  await key(measured, 'q');
  const syncs = (await measured.evaluate(() => drillTest.syncs())).slice(before);
  report('one write-back to IndexedDB (median)', median(syncs), 'ms', 20);
  report('a save with all its write-backs', syncs.reduce((a, b) => a + b, 0), 'ms');
  console.log(`(${syncs.length} write-backs for the quiz's save)`);
  await context.close();
} finally {
  await browser.close();
  server.close();
  rmSync(work, {recursive: true, force: true});
}
