// The page around the trainer in headless chromium: the canvas fills the
// window at the screen's own pixels exactly as the desktop window scales the
// picture, a tap lands on the pixel shown, the site starts without a network
// after a first visit and takes a new site whole, a broken site says which
// file failed, an exam goes on in a hidden tab and is kept when the tab is
// closed, and a quiz in a hidden tab is saved before the browser may discard it.
//   node --test page_test.mjs   with DRILL_SITE, DRILL_SCRIPT_TOOL, DRILL_SCALE_REFERENCE,
//   DRILL_COURSE and DRILL_WORK as for browser_test.mjs
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {appendFileSync, cpSync, mkdirSync, readFileSync, rmSync, utimesSync,
        writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {gunzipSync} from 'node:zlib';
import {TEST_QUERY, canvasPixels, canvasPlace, fitPicture, canvasRgb, differingPixels, files, key, launch, pixelPoint,
        pngColourZero, pngRgb, serve, settle, siteKept} from './Site.mjs';
import {runDesktop} from './Site.mjs';

const SITE = process.env.DRILL_SITE;
const SCRIPT_TOOL = process.env.DRILL_SCRIPT_TOOL;
const SCALE_REFERENCE = process.env.DRILL_SCALE_REFERENCE;
const COURSE = process.env.DRILL_COURSE;
const WORK = process.env.DRILL_WORK;

let server, browser, menu, frameColour;

before(async () => {
  rmSync(WORK, {recursive: true, force: true});
  mkdirSync(WORK, {recursive: true});
  server = await serve(SITE);
  browser = await launch();
  desktop('menu', 'wait 0.5\nshot menu\n');
  menu = pngRgb(join(WORK, 'menu.png'));
  frameColour = pngColourZero(join(WORK, 'menu.png'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const desktop = (name, script) => runDesktop(SCRIPT_TOOL, COURSE, WORK, name, script);

// A page of the given CSS size and pixel ratio on the site at `url`, in the
// main menu.
async function openSized(context, url, width, height, ratio = 1, touch = false) {
  const page = await context.newPage();
  await page.setViewport({width, height, deviceScaleFactor: ratio, hasTouch: touch});
  page.on('pageerror', (error) => console.log('page error:', error.message));
  await page.goto(url + TEST_QUERY);
  await settle(page);
  return page;
}

// A copy of the site in a folder of its own, served apart.
async function siteCopy(name) {
  const folder = join(WORK, name);
  cpSync(SITE, folder, {recursive: true});
  return {folder, server: await serve(folder)};
}

test('the canvas has the window\'s device pixels and shows the desktop window\'s scaling of ' +
     'the picture, pixel for pixel, at every size, ratio and zoom, and again after a resize',
     async () => {
  const context = await browser.createBrowserContext();
  const page = await openSized(context, server.url, 1366, 657);
  // A laptop, a full-HD window, a phone held across (ratio 3), the laptop at 125 % zoom
  // (the CSS size shrinks, the device pixels stay), and a tablet held upright, whose
  // frame stands above and below the picture.
  const screens = [[1366, 657, 1], [1920, 969, 1], [844, 390, 3], [1093, 526, 1.25],
                   [768, 1024, 1]];
  for (const [width, height, ratio] of screens) {
    await page.setViewport({width, height, deviceScaleFactor: ratio});
    const name = `${width}×${height} at ${ratio}`;
    await page.waitForFunction((w) => Math.abs(document.getElementById('bild').width - w) <= 1,
                               {timeout: 5000}, width * ratio).catch(async () => {
      assert.fail(name + ': the canvas is ' + JSON.stringify(await canvasPlace(page)));
    });
    await settle(page);
    const shown = await canvasPixels(page);
    assert.ok(Math.abs(shown.height - height * ratio) <= 1, name + ': ' + shown.height);
    const want = execFileSync(SCALE_REFERENCE, [String(shown.width), String(shown.height), frameColour],
                              {input: menu, maxBuffer: 64 << 20});
    assert.equal(differingPixels(shown.rgb, want), 0, name);
  }
  await context.close();
});

test('a tap and a mouse land on the picture pixel under them', async () => {
  const context = await browser.createBrowserContext();
  // The phone across, and a fractional zoom, where the picture pixels have
  // unequal widths and a CSS pixel may hold more than one of them.
  for (const [width, height, ratio] of [[844, 390, 3], [1093, 526, 1.25]]) {
    const page = await openSized(context, server.url, width, height, ratio, true);
    const place = await canvasPlace(page);
    const view = fitPicture(place.width, place.height);
    // The picture pixel shown at a CSS point: the device pixel there, by the
    // window's rule (the frame counts as the picture's nearest edge).
    const index = (device, start, size, picture) =>
        Math.min(picture - 1, Math.max(0, Math.floor((device - start) * picture / size)));
    const across = place.width / place.cssWidth, down = place.height / place.cssHeight;
    const shownAt = (point) => ({x: index(Math.floor(point.x * across), view.x, view.width, 640),
                                 y: index(Math.floor(point.y * down), view.y, view.height, 480)});
    // The corners, and pixels on both sides of where a wider column begins.
    for (const [x, y] of [[0, 0], [639, 479], [0, 479], [317, 13], [318, 14], [5, 250]]) {
      const middle = await pixelPoint(page, x, y);
      const point = {x: Math.round(middle.x), y: Math.round(middle.y)};
      const want = shownAt(point);
      assert.ok(Math.abs(want.x - x) <= 1 && Math.abs(want.y - y) <= 1, `${x}, ${y} near`);
      await page.touchscreen.tap(point.x, point.y);
      await settle(page);
      assert.deepEqual(await page.evaluate(() => drillTest.pointerPixel()), want,
                       `tap on ${x}, ${y} at ${ratio}`);
      await page.mouse.move(point.x, point.y);
      await settle(page);
      assert.deepEqual(await page.evaluate(() => drillTest.pointerPixel()), want,
                       `mouse on ${x}, ${y} at ${ratio}`);
    }
    // The picture stayed the main menu: no tap hit a button.
    assert.equal(differingPixels(await canvasRgb(page), menu), 0);
    await page.close();
  }
  await context.close();
});

test('after a first visit the page starts without a network and shows the main menu',
     async () => {
  const copy = await siteCopy('offline');
  const context = await browser.createBrowserContext();
  const first = await openSized(context, copy.server.url, 1300, 975);
  await siteKept(first);
  await first.close();
  const page = await context.newPage();
  await page.setViewport({width: 1300, height: 975});
  await page.setOfflineMode(true);
  copy.server.close();
  await page.goto(copy.server.url + TEST_QUERY);
  await settle(page);
  assert.equal(differingPixels(await canvasRgb(page), menu), 0);
  assert.equal(await page.$eval('#meldung', (element) => element.textContent), '');
  await context.close();
});

test('a new site on the server is stored whole at the next visit and taken at the start after ' +
     'it, all files together', async () => {
  const copy = await siteCopy('versions');
  const context = await browser.createBrowserContext();
  let page = await openSized(context, copy.server.url, 1300, 975);
  await siteKept(page);
  // The new site: every file of the page's own changed, and its worker with them.
  const marks = () => page.evaluate(async () => ({
    page: window.drillFassungSeite || 1, program: window.drillFassungProgramm || 1,
    title: document.title,
  }));
  appendFileSync(join(copy.folder, 'drill-page.js'), '\nwindow.drillFassungSeite = 2;\n');
  appendFileSync(join(copy.folder, 'drill.js'), '\nwindow.drillFassungProgramm = 2;\n');
  const index = readFileSync(join(copy.folder, 'index.html'), 'latin1');
  writeFileSync(join(copy.folder, 'index.html'),
                index.replace('<title>Drill-Trainer</title>', '<title>Drill-Trainer 2</title>'),
                'latin1');
  const worker = readFileSync(join(copy.folder, 'sw.js'), 'utf8');
  writeFileSync(join(copy.folder, 'sw.js'),
                worker.replace(/const VERSION = '([^']*)'/, 'const VERSION = \'$1-2\''));
  // Copied up later than the old site, as a new site is (the test server
  // tells changes apart by the second).
  const later = new Date(Date.now() + 5000);
  for (const file of ['drill-page.js', 'drill.js', 'index.html', 'sw.js']) {
    utimesSync(join(copy.folder, file), later, later);
  }
  // The next visit runs the old site whole while the new one is stored.
  await page.reload();
  await settle(page);
  assert.deepEqual(await marks(), {page: 1, program: 1, title: 'Drill-Trainer'});
  await page.waitForFunction(async () =>
      !!(await navigator.serviceWorker.getRegistration()).waiting, {polling: 100, timeout: 20000})
      .catch(async (error) => assert.fail(error.message + ': ' + await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return JSON.stringify({controlled: !!navigator.serviceWorker.controller,
                               active: registration.active && registration.active.state,
                               installing: registration.installing && registration.installing.state});
      })));
  // The start after it takes the new one, every file of it.
  await page.reload();
  await page.waitForFunction(() => document.title === 'Drill-Trainer 2', {timeout: 10000});
  await settle(page);
  assert.deepEqual(await marks(), {page: 2, program: 2, title: 'Drill-Trainer 2'});
  assert.equal(differingPixels(await canvasRgb(page), menu), 0);
  assert.deepEqual(await page.evaluate(() => caches.keys()).then((names) => names.length), 1,
                   'the old site\'s store is gone');
  // And it stays: the new site now starts without a network too.
  await page.setOfflineMode(true);
  copy.server.close();
  await page.reload();
  await settle(page);
  assert.deepEqual(await marks(), {page: 2, program: 2, title: 'Drill-Trainer 2'});
  await context.close();
});

test('a site file that fails to load is named on the page with what the school can do',
     async () => {
  const cases = [
    ['drill.wasm', (request) => request.respond({status: 404, body: 'Not found'}),
     /Datei drill\.wasm fehlt auf dem Server \(Fehler 404\)\. Die Schule kann alle Dateien/],
    ['drill.data', (request) => request.respond({status: 404, body: 'Not found'}),
     /Datei drill\.data fehlt auf dem Server \(Fehler 404\)\. Die Schule kann alle Dateien/],
    ['drill.js', (request) => request.respond({status: 404, body: 'Not found'}),
     /Datei drill\.js fehlt auf dem Server \(Fehler 404\)/],
    ['kurs.json', (request) => request.respond({status: 404, body: 'Not found'}),
     /Datei kurs\.json fehlt auf dem Server \(Fehler 404\)\. Die Schule kann alle Dateien/],
    // A half-copied site: the course of another build.
    ['drill.data', (request) => request.respond({status: 200, contentType: 'application/octet-stream',
                                                 body: Buffer.alloc(1000)}),
     /drill\.data passt nicht zu kurs\.json \(1000 statt \d+ Bytes\)/],
    // Packed, but damaged on the way.
    ['drill.data', (request) => request.respond({status: 200, contentType: 'application/octet-stream',
                                                 body: Buffer.from([0x1f, 0x8b, 8, 0, 1, 2, 3])}),
     /drill\.data ist beschädigt \(.*\)\. Die Schule kann alle Dateien/],
    ['kurs.json', (request) => request.respond({status: 200, contentType: 'application/json',
                                                body: '{"dateien": [["frage.asc", -1]]}'}),
     /kurs\.json ist beschädigt\. Die Schule kann alle Dateien/],
    // An HTML page where the program should be (a server's own error page).
    ['drill.wasm', (request) => request.respond({status: 200, contentType: 'text/html',
                                                 body: '<html>Fehler</html>'}),
     /drill\.wasm ist keine gültige WebAssembly-Datei \(der Server liefert „text\/html“\)/],
  ];
  for (const [file, answer, said] of cases) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (new URL(request.url()).pathname.endsWith('/' + file)) answer(request);
      else request.continue();
    });
    await page.goto(server.url + TEST_QUERY);
    await page.waitForFunction(() => drillTest.page.failed, {timeout: 10000});
    assert.match(await page.$eval('#meldung', (element) => element.textContent), said);
    await context.close();
  }
  // A wrong type for drill.wasm is told, and the trainer starts anyway.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 1300, height: 975});
  await page.setRequestInterception(true);
  page.on('request', async (request) => {
    if (!request.url().includes('drill.wasm')) return request.continue();
    request.respond({status: 200, contentType: 'application/octet-stream',
                     body: readFileSync(join(SITE, 'drill.wasm'))});
  });
  await page.goto(server.url + TEST_QUERY);
  await settle(page);
  assert.match(await page.$eval('#meldung', (element) => element.textContent),
               /drill\.wasm als „application\/octet-stream“ statt als „application\/wasm“/);
  assert.equal(differingPixels(await canvasRgb(page), menu), 0);
  // A server that unpacks drill.data on the way (Content-Encoding: gzip) gives
  // the course's files as they are: the trainer starts on them.
  const unpacking = await browser.createBrowserContext();
  const unpacked = await unpacking.newPage();
  await unpacked.setViewport({width: 1300, height: 975});
  await unpacked.setRequestInterception(true);
  unpacked.on('request', async (request) => {
    if (!request.url().includes('drill.data')) return request.continue();
    request.respond({status: 200, contentType: 'application/octet-stream',
                     body: gunzipSync(readFileSync(join(SITE, 'drill.data')))});
  });
  await unpacked.goto(server.url + TEST_QUERY);
  await settle(unpacked);
  assert.equal(await unpacked.$eval('#meldung', (element) => element.textContent), '');
  assert.equal(differingPixels(await canvasRgb(unpacked), menu), 0);
  await unpacking.close();
  // WebAssembly forbidden by the server's security policy.
  const refused = await browser.createBrowserContext();
  const strict = await refused.newPage();
  await strict.setRequestInterception(true);
  strict.on('request', async (request) => {
    const path = new URL(request.url()).pathname;
    if (path !== '/') return request.continue();
    request.respond({status: 200, contentType: 'text/html',
                     headers: {'Content-Security-Policy': 'script-src \'self\' \'unsafe-inline\''},
                     body: readFileSync(join(SITE, 'index.html'))});
  });
  await strict.goto(server.url);
  await strict.waitForFunction(() => drillTest.page.failed, {timeout: 10000});
  assert.match(await strict.$eval('#meldung', (element) => element.textContent),
               /Der Browser verweigert WebAssembly.*wasm-unsafe-eval/);
  await refused.close();
  await context.close();
});

// Quiz menu, exam, all complexes, OK, ten questions, start.
const EXAM_KEYS = ['a', 'p', 'a', 'o', '1', 's'];
const EXAM_SCRIPT = EXAM_KEYS.map((name) => `wait 1\nkey ${name}\n`).join('') + 'wait 1\n';

// The exam's clock, "Restzeit mm:ss" at the right of its status row (the
// first text row, from column 62).
const CLOCK = {top: 0, bottom: 16, left: 488, right: 640};
function clockCells(rgb) {
  const cells = [];
  for (let y = CLOCK.top; y < CLOCK.bottom; y++) {
    cells.push(rgb.subarray((y * 640 + CLOCK.left) * 3, (y * 640 + CLOCK.right) * 3));
  }
  return Buffer.concat(cells);
}
// All but the clock, which the desktop's script moves on with its waits.
function withoutClock(rgb) {
  const copy = Buffer.from(rgb);
  for (let y = CLOCK.top; y < CLOCK.bottom; y++) {
    copy.fill(0, (y * 640 + CLOCK.left) * 3, (y * 640 + CLOCK.right) * 3);
  }
  return copy;
}

test('an exam goes on in a hidden tab with its clock running, and a closed tab ends it early ' +
     'with its answers kept', async () => {
  const context = await browser.createBrowserContext();
  let page = await openSized(context, server.url, 1300, 975);
  for (const name of EXAM_KEYS) await key(page, name);
  await key(page, 'a');
  await key(page, 'o');
  desktop('exam', EXAM_SCRIPT + 'key a\nwait 1\nkey o\nwait 1\nshot exam-second\n');
  const second = pngRgb(join(WORK, 'exam-second.png'));
  const before = await canvasRgb(page);
  assert.equal(differingPixels(withoutClock(before), withoutClock(second)), 0,
               'the second question, as on the desktop');
  const saved = await files(page);
  // Another tab in front for three seconds.
  const other = await context.newPage();
  await other.bringToFront();
  assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
  await new Promise((resolve) => setTimeout(resolve, 3000));
  await page.bringToFront();
  await other.close();
  await settle(page);
  const shown = await canvasRgb(page);
  assert.equal(differingPixels(withoutClock(shown), withoutClock(second)), 0,
               'the same question, the exam going on');
  assert.ok(!clockCells(shown).equals(clockCells(before)), 'the clock has run');
  assert.ok(await page.evaluate(() => drillTest.page.running));
  const kept = await files(page);
  assert.deepEqual([...kept.keys()], [...saved.keys()], 'nothing ended, nothing logged');
  // The second answer, and the tab goes. Each answer was saved when it was
  // given, so the reopened tab has both, and the exam in the log as ended
  // early, whether the closing tab left the exam's own end the time or not.
  await key(page, 'b');
  await key(page, 'o');
  await page.close();
  page = await openSized(context, server.url, 1300, 975);
  const after = await files(page);
  const data = desktop('exam-closed', EXAM_SCRIPT + 'key a\nwait 1\nkey o\nwait 1\n' +
                                      'key b\nwait 1\nkey o\nwait 1\n');
  assert.ok(after.get('stat.dat').equals(readFileSync(join(data, 'stat.dat'))),
            'the two answers counted as on the desktop');
  // Date, time, questions, right, points, mark, its name, seconds, ended early.
  const lines = (log) => log.toString('latin1').trim().split('\r\n');
  assert.equal(lines(after.get('pruefung.log')).length, 1, 'one line for the exam');
  const line = lines(after.get('pruefung.log'))[0].split(';');
  const wantLine = lines(readFileSync(join(data, 'pruefung.log')))[0].split(';');
  assert.equal(line.length, 9, line.join(';'));
  for (const field of [0, 2, 3, 4, 5, 6, 8]) {
    assert.equal(line[field], wantLine[field], line.join(';'));
  }
  await context.close();
});

test('a quiz tab hidden and then discarded by the browser keeps the answers given', async () => {
  const context = await browser.createBrowserContext();
  let page = await openSized(context, server.url, 1300, 975);
  // The lesson quiz on the first lesson; the first question right, the praise
  // ended by a key.
  for (const name of ['a', 'l', 'h', 'o', 'a', 'o', 'w']) await key(page, name);
  const course = readFileSync(join(COURSE, 'stat.dat'));
  assert.ok((await files(page)).get('stat.dat').equals(course), 'nothing saved yet');
  // Another tab in front: the program saves and sleeps again.
  const waits = await page.evaluate(() => drillTest.page.waits);
  const other = await context.newPage();
  await other.bringToFront();
  await page.waitForFunction((before) => drillTest.page.waits > before &&
                                         drillTest.sleeping().sleeping,
                             {timeout: 15000, polling: 50}, waits);
  // The browser kills the hidden tab: no pagehide, no time at all.
  const crashed = new Promise((resolve) => page.once('error', resolve));
  const session = await page.createCDPSession();
  session.send('Page.crash').catch(() => {});
  await crashed;
  await other.close();
  page = await openSized(context, server.url, 1300, 975);
  const kept = await files(page);
  const data = desktop('quiz-hidden', 'wait 1\nkey a\nwait 1\nkey l\nwait 1\nkey h\nwait 1\n' +
                                      'key o\nwait 1\nkey a\nwait 1\nkey o\nwait 3\nkey w\n' +
                                      'wait 1\nkey q\nwait 1\n');
  for (const name of ['stat.dat', 'stand.lek']) {
    assert.ok(kept.get(name).equals(readFileSync(join(data, name))), name + ' as Quit saves it');
  }
  assert.ok(!kept.get('stat.dat').equals(course), 'the answer counted');
  await context.close();
});
